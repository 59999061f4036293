#!/usr/bin/env bash
# Builds the browser version into build-web/: gemquad.html with gemquad.js, gemquad.wasm, the
# data package (gemquad.data, gemquad-data.js: the art's manifest, the sounds, the fonts, the
# settings) and the art's pages under assets/, fetched as screens need them.
#   scripts/build-web.sh            SDL2 and its libraries from their upstream addresses
#   GQ_WEB_OFFLINE=1 scripts/build-web.sh
#                                   ... from ../shared/ports (GQ_PORTS_DIR) instead
# Installs what it needs from Debian first (emscripten, node, Chromium for the tests, the fonts).
# The art and the sounds come from the desktop build (build/assets, made here when missing).
# Serve the folder over HTTP to play: python3 -m http.server -d build-web 8000, then open
# http://localhost:8000/gemquad.html (a phone on the same network: the machine's address).
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(emscripten nodejs node-acorn chromium python3 cmake ninja-build nlohmann-json3-dev
          fonts-noto-core fonts-tlwg-loma-ttf fonts-wqy-microhei)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi

source scripts/web-env.sh
out="$GQ_WEB_BUILD"
jobs=4

# The art and the sounds, as the desktop build cooks and synthesizes them.
assets="${GQ_ASSETS:-build/assets}"
if [ ! -f "$assets/manifest.json" ] || [ ! -f "$assets/sounds/Track00.ogg" ]; then
  scripts/install-deps.sh
  [ -f build/CMakeCache.txt ] || cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
  cmake --build build --parallel "$jobs" --target gemquad_assets gemquad_sounds
  assets=build/assets
fi

# What the first frame needs, in one package: the manifest of the phone scales, the sounds,
# the fonts with their licences, the settings. The pages stay beside it.
stage="$out/stage"
rm -rf "$stage" "$out/assets"
mkdir -p "$stage/assets/sounds" "$stage/fonts" "$out/assets"
python3 web/phone-art.py "$assets" "$stage/assets/manifest.json" "$out/assets" 0.5 1
cp "$assets"/sounds/*.ogg "$stage/assets/sounds/"
cp "$assets"/sounds/*.json "$stage/assets/sounds/" 2>/dev/null || true
while read -r file pkg; do
  [ -n "$file" ] || continue
  cp "$file" "$stage/fonts/"
  mkdir -p "$stage/fonts/licences/$pkg"
  cp "/usr/share/doc/$pkg/copyright" "$stage/fonts/licences/$pkg/copyright"
done <<'FONTS'
/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf fonts-noto-core
/usr/share/fonts/truetype/noto/NotoSans-Bold.ttf fonts-noto-core
/usr/share/fonts/truetype/tlwg/Loma.ttf fonts-tlwg-loma-ttf
/usr/share/fonts/truetype/tlwg/Loma-Bold.ttf fonts-tlwg-loma-ttf
/usr/share/fonts/truetype/wqy/wqy-microhei.ttc fonts-wqy-microhei
FONTS
cp web/settings.json "$stage/settings.json"
cp web/FONTS.md "$out/FONTS.md"
python3 /usr/share/emscripten/tools/file_packager.py "$out/gemquad.data" --preload "$stage@/" \
  --js-output="$out/gemquad-data.js" --no-node >/dev/null

# nlohmann-json, from Debian's headers (only its own folder, not the system's headers).
mkdir -p "$out/include"
ln -sfn /usr/include/nlohmann "$out/include/nlohmann"

emcmake cmake -S web -B "$out/cmake" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_RUNTIME_OUTPUT_DIRECTORY="$out" -DGQ_JSON_INCLUDE="$out/include" "${GQ_CMAKE_OFFLINE[@]}" >/dev/null
cmake --build "$out/cmake" --parallel "$jobs"
echo "build-web: $out/gemquad.html"
