#!/usr/bin/env bash
# The browser build's figures (download sizes, first frame and content, CPU) in headless
# Chromium: builds it when missing, then runs bench/web-bench.mjs.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/web-env.sh
[ -f "$GQ_WEB_BUILD/gemquad.wasm" ] || scripts/build-web.sh
node_dir="$GQ_WEB_BUILD/node"
if [ ! -f "$node_dir/node_modules/puppeteer-core/package.json" ]; then
  mkdir -p "$node_dir"
  [ -f "$node_dir/package.json" ] || echo '{"private": true}' >"$node_dir/package.json"
  (cd "$node_dir" && PUPPETEER_SKIP_DOWNLOAD=1 npm install --no-audit --no-fund --silent puppeteer-core@22.15.0)
fi
GQ_NODE_MODULES="$node_dir/node_modules" node bench/web-bench.mjs "$GQ_WEB_BUILD"
