#!/usr/bin/env bash
# Installs every Debian package the build, the game, the tests and the benchmarks need.
# Does nothing when they are all present already.
set -euo pipefail

packages=(
  # toolchain
  build-essential cmake ninja-build pkg-config
  # runtime libraries
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
  nlohmann-json3-dev libcurl4-openssl-dev libfontconfig-dev libthai-dev
  # build-time art cooker
  librsvg2-dev libcairo2-dev libpugixml-dev libpng-dev
  # build-time sound synthesizer
  libvorbis-dev libogg-dev
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev
  # a real HTTP server for the HTTP client tests
  libcpp-httplib-dev
  # faces for the nine languages' scripts
  fonts-noto-core fonts-thai-tlwg fonts-wqy-microhei fontconfig
  # a virtual display for window measurements
  xvfb xauth
  # packaging and its tests: the Debian package's dependencies, the desktop entry's and the
  # metainfo's validators
  dpkg-dev desktop-file-utils appstream
)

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
