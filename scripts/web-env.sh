# Sourced by the browser build's scripts: an emscripten configuration and cache of the build's
# own (Debian's configuration freezes its cache, and emscripten builds its ports into it), and,
# offline, the ports' sources taken from a local folder instead of their upstream addresses.
#   GQ_WEB_OFFLINE=1   take every outside source from GQ_PORTS_DIR (default ../shared/ports)
#   GQ_WEB_BUILD=DIR   the build folder (default build-web)
gq_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
GQ_WEB_BUILD="${GQ_WEB_BUILD:-$gq_root/build-web}"
case "$GQ_WEB_BUILD" in /*) ;; *) GQ_WEB_BUILD="$gq_root/$GQ_WEB_BUILD" ;; esac
GQ_PORTS_DIR="${GQ_PORTS_DIR:-$gq_root/../shared/ports}"
mkdir -p "$GQ_WEB_BUILD"
# Never more than four jobs at once, ports included.
export EMCC_CORES="${EMCC_CORES:-4}"
export EM_CACHE="$GQ_WEB_BUILD/emcache"
if [ ! -f "$EM_CACHE/.seeded" ]; then
  # The system libraries come prebuilt with Debian's emscripten: start from them.
  rm -rf "$EM_CACHE"
  cp -r /usr/share/emscripten/cache "$EM_CACHE"
  touch "$EM_CACHE/.seeded"
fi
export EM_CONFIG="$GQ_WEB_BUILD/emscripten.config"
sed -e 's/^FROZEN_CACHE *=.*/FROZEN_CACHE = False/' /usr/share/emscripten/.emscripten >"$EM_CONFIG"
GQ_CMAKE_OFFLINE=()
if [ "${GQ_WEB_OFFLINE:-0}" = "1" ]; then
  GQ_PORTS_DIR="$(cd "$GQ_PORTS_DIR" && pwd)"
  python3 "$gq_root/web/seed-ports.py" "$EM_CACHE/ports" "$GQ_PORTS_DIR" \
    sdl2=SDL-release-2.0.20 sdl2_image=SDL2_image-version_4 freetype=FreeType-version_1 \
    harfbuzz=harfbuzz-3.2.0 zlib=zlib-1.2.11 libpng=libpng-1.6.37
  GQ_CMAKE_OFFLINE=(-DFETCHCONTENT_SOURCE_DIR_SDL2_TTF="$GQ_PORTS_DIR/SDL_ttf-release-2.20.2"
                    -DFETCHCONTENT_SOURCE_DIR_SDL2_MIXER="$GQ_PORTS_DIR/SDL_mixer-release-2.6.3"
                    -DFETCHCONTENT_FULLY_DISCONNECTED=ON)
fi
# Debian's emscripten runs its JavaScript tools on node with Debian's node modules (acorn); a
# node of another origin does not look there by itself.
export NODE_PATH="${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs"
