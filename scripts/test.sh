#!/usr/bin/env bash
# Sets everything up on a fresh Debian machine, builds, and runs every test (no display needed).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --test
scripts/build.sh
ctest --test-dir build --output-on-failure --parallel "$(nproc 2>/dev/null || echo 2)"
# The browser version: built with emscripten and played in headless Chromium. Machines that
# hold the outside sources beside the repository (../shared/ports) build from them.
if [ -z "${GQ_WEB_OFFLINE:-}" ] && [ -d ../shared/ports ]; then export GQ_WEB_OFFLINE=1; fi
scripts/test-web.sh
