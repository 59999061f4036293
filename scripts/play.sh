#!/usr/bin/env bash
# Sets everything up on a fresh Debian machine, builds the game and starts it in a window.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
exec build/gemquad "$@"
