#!/usr/bin/env bash
# `cpack -G DEB` into a temporary folder; the package installs under /usr (the program in
# /usr/games), depends on the libraries the program links, and, unpacked anywhere, plays from /.
#   deb.sh BUILD_DIR WORK_DIR
source "$(dirname "$0")/common.sh"
need dpkg-deb
need dpkg-shlibdeps
(cd "$build" && cpack -G DEB --config CPackConfig.cmake -B "$work/out") >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log" >&2; fail "cpack"; }
deb="$(ls "$work"/out/gemquad_*.deb)"
depends="$(dpkg-deb -f "$deb" Depends)"
for lib in libsdl2-2.0-0 libsdl2-image-2.0-0 libsdl2-mixer-2.0-0 libsdl2-ttf-2.0-0 libcurl4 libfontconfig1 libc6; do
  [[ "$depends" == *"$lib"* ]] || fail "Depends lacks $lib: $depends"
done
[ "$(dpkg-deb -f "$deb" Section)" = games ] || fail "the package is not in section games"
dpkg-deb -c "$deb" | awk '{print $NF}' >"$work/contents"
grep -qx './usr/games/gemquad' "$work/contents" || fail "the program is not in /usr/games"
if grep -v '^\./usr/' "$work/contents" | grep -q '^\./.'; then fail "files outside /usr"; fi
dpkg-deb -x "$deb" "$work/root"
check_tree "$work/root/usr" games
run_from_root "$work/root/usr/games/gemquad" "$work/root/usr/share/gemquad"
echo "$(basename "$deb"): $(du -h "$deb" | cut -f1), Depends: $depends"
