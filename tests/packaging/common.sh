# Shared by the packaging tests: where things are, how to fail, how to run an installed game.
#   source common.sh BUILD_DIR WORK_DIR
set -euo pipefail
build="$1"
work="$2"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
rm -rf "$work"
mkdir -p "$work"

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

need() {
  command -v "$1" >/dev/null || fail "$1 is missing (scripts/install-deps.sh installs it)"
}

# Plays the short script with the game at GAME, from the root folder, and checks that its art
# came from DATA (not from the build tree).
run_from_root() {
  local game="$1" data="$2" log="$work/run.log"
  [ -x "$game" ] || fail "no program at $game"
  if ! (cd / && env -u GEMQUAD_ASSET_DIR "$game" --headless --verbose --script "$here/play.gqs") >"$log" 2>&1; then
    cat "$log" >&2
    fail "the game at $game did not play from /"
  fi
  local from
  from="$(sed -n 's/^gemquad: art from //p' "$log")"
  [ -n "$from" ] || fail "the game did not say where its art came from"
  [ "$(realpath "$from")" = "$(realpath "$data")" ] || fail "art came from $from, not from $data"
}

# Checks that the files a desktop wants are under PREFIX (with the program in GAMES).
check_tree() {
  local prefix="$1" games="$2"
  for f in "$games/gemquad" \
           share/gemquad/manifest.json share/gemquad/sounds/Track00.ogg \
           share/gemquad/fonts/DejaVuSans.ttf share/gemquad/fonts/DejaVuSans.LICENSE \
           share/applications/com.orvanti.gemquad.desktop \
           share/metainfo/com.orvanti.gemquad.metainfo.xml \
           share/icons/hicolor/scalable/apps/gemquad.svg \
           share/icons/hicolor/48x48/apps/gemquad.png share/icons/hicolor/256x256/apps/gemquad.png \
           share/man/man6/gemquad.6 share/doc/gemquad/LICENSE share/doc/gemquad/LICENSE-ART \
           share/doc/gemquad/copyright; do
    [ -e "$prefix/$f" ] || fail "$prefix/$f is missing"
  done
  grep -q 'DejaVu' "$prefix/share/doc/gemquad/copyright" || fail "the copyright file leaves out the shipped face's licence"
}
