#!/usr/bin/env bash
# Installs the Debian packages that building and playing need (the game, the game server, the
# tests' and benchmarks' libraries); with --test also what only the tests run (a PostgreSQL
# server, which the tests start in a folder of their own and never as the system's cluster).
# Does nothing when they are all present already.
#   scripts/install-deps.sh [--test]
set -euo pipefail

packages=(
  # toolchain
  build-essential cmake ninja-build pkg-config
  # runtime libraries
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
  nlohmann-json3-dev libcurl4-openssl-dev libfontconfig-dev libthai-dev libzstd-dev libpng-dev
  # build-time art cooker
  librsvg2-dev libcairo2-dev libpugixml-dev libpng-dev
  # build-time sound synthesizer
  libvorbis-dev libogg-dev
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev
  # a real HTTP server for the HTTP client tests; the game server's HTTP, its two databases
  libcpp-httplib-dev libsqlite3-dev libpqxx-dev
  # faces for the nine languages' scripts
  fonts-noto-core fonts-thai-tlwg fonts-wqy-microhei fontconfig
  # the face shipped with the game's data (copied from it at build time)
  fonts-dejavu-core
  # a virtual display for window measurements
  xvfb xauth
  # packaging and its tests: the Debian package's dependencies, the desktop entry's and the
  # metainfo's validators
  dpkg-dev desktop-file-utils appstream
)

if [ "${1:-}" = "--test" ]; then
  # initdb and pg_ctl for the storage tests against PostgreSQL
  packages+=(postgresql)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  sudo="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y --no-install-recommends "${missing[@]}"
