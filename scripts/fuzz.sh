#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer)
# and runs each for a while: scripts/fuzz.sh [seconds per target, default 60].
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
scripts/install-deps.sh
if ! dpkg-query -W -f='${Status}' clang libclang-rt-14-dev 2>/dev/null | grep -q "install ok installed"; then
  sudo=""; [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get install -y --no-install-recommends clang libclang-rt-14-dev
fi
gen=(); command -v ninja >/dev/null 2>&1 && gen=(-G Ninja)
if [ ! -f build-fuzz/CMakeCache.txt ]; then
  CXX=clang++ cmake -S . -B build-fuzz "${gen[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGQ_FUZZ=ON \
    -DGQ_COOK_ART=OFF -DBUILD_TESTING=OFF
fi
cmake --build build-fuzz -j4 --target profile_fuzz settings_fuzz script_fuzz

# Seeds that reach the readers' limits: JSON nested 100000 deep, and texts over the size caps
# (a profile's 256 KB, a reply's 1 MB, the settings' 256 KB).
repeat() { head -c "$2" /dev/zero | tr '\0' "$1"; }
deep() { repeat '[' 100000; repeat ']' 100000; }
mkdir -p build-fuzz/corpus build-fuzz/corpus-settings build-fuzz/corpus-script
cp -n tests/fuzz/corpus/* build-fuzz/corpus/ 2>/dev/null || true
cp -n tests/fuzz/corpus-settings/* build-fuzz/corpus-settings/ 2>/dev/null || true
cp -n tests/fuzz/corpus-script/* build-fuzz/corpus-script/ 2>/dev/null || true
{ printf '{"experience":5,"x":'; deep; printf '}\0{"success":true,"data":{"experience":9,"x":'; deep; printf '}}'; } \
  >build-fuzz/corpus/deep
{ printf '{"experience":5,"x":"'; repeat x 300000; printf '"}\0{"success":true,"data":{"experience":9},"x":"'; \
  repeat y 1100000; printf '"}'; } >build-fuzz/corpus/large
{ printf '{"serverBase":"https://a.example.org","sandbox":'; deep; printf '}'; } >build-fuzz/corpus-settings/deep
{ printf '{"socialAppId":"'; repeat 1 270000; printf '"}'; } >build-fuzz/corpus-settings/large
{ printf 'expect /hasNet '; deep; printf '\nprofile {"x":'; deep; printf '}\n'; } >build-fuzz/corpus-script/deep

build-fuzz/profile_fuzz -max_total_time="$seconds" -max_len=1200000 -timeout=10 build-fuzz/corpus
build-fuzz/settings_fuzz -max_total_time="$seconds" -max_len=300000 -timeout=10 build-fuzz/corpus-settings
build-fuzz/script_fuzz -max_total_time="$seconds" -max_len=210000 -timeout=10 build-fuzz/corpus-script
