#!/usr/bin/env bash
# Builds the browser version (scripts/build-web.sh) and runs the browser test in Debian's
# Chromium, headless, with puppeteer-core from npm installed into the build folder.
#   scripts/test-web.sh        (GQ_WEB_OFFLINE=1: outside sources from ../shared/ports)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build-web.sh
source scripts/web-env.sh
if ! dpkg-query -W -f='${Status}' npm 2>/dev/null | grep -q "install ok installed" && ! command -v npm >/dev/null; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends npm
fi
node_dir="$GQ_WEB_BUILD/node"
if [ ! -f "$node_dir/node_modules/puppeteer-core/package.json" ]; then
  mkdir -p "$node_dir"
  # No browser is downloaded: puppeteer-core drives the system's Chromium.
  (cd "$node_dir" && [ -f package.json ] || echo '{"private": true}' >"$node_dir/package.json"
   cd "$node_dir" && PUPPETEER_SKIP_DOWNLOAD=1 npm install --no-audit --no-fund --silent puppeteer-core@22.15.0)
fi
GQ_NODE_MODULES="$node_dir/node_modules" node tests/web/browser-test.mjs "$GQ_WEB_BUILD"
