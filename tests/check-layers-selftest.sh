#!/usr/bin/env bash
# The layer check on a small tree of its own: a tree that keeps to its layers passes, and each
# kind of breach is named with its file and line.
#   tests/check-layers-selftest.sh CHECK_SCRIPT SCRATCH_DIR
set -uo pipefail

check="$1"
tree="$2"
failures=0
fail() {
  echo "FAIL: $1"
  failures=$((failures + 1))
}

# Writes FILE (under the tree) with the given lines.
put() {
  local file="$tree/$1"
  shift
  mkdir -p "$(dirname "$file")"
  printf '%s\n' "$@" >"$file"
}

rm -rf "$tree"
put src/runtime/Stage.h '#pragma once' '#include <string>' '#include "runtime/DisplayObject.h"'
put src/runtime/sdl/SdlText.cpp '#include <SDL.h>' '#include <SDL_ttf.h>' '#include <fontconfig/fontconfig.h>'
put src/runtime/sdl/CurlHttp.cpp '#include <curl/curl.h>'
put src/runtime/headless/NullSound.cpp '#include "runtime/SoundClock.h"'
put src/display/Panel.cpp '#include "Gemquad.h"' '#include "engine/BoardRules.h"' '// #include <SDL.h> in a comment'
put src/engine/BoardRules.cpp '#include "engine/BoardRules.h"' '#include "runtime/Scheduler.h"'
put src/automation/App.cpp '#include "Gemquad.h"' '#include "runtime/sdl/SdlWindow.h"'
put tests/TextTest.cpp '#include "runtime/sdl/SdlText.h"'
put tools/artcook/main.cpp '#include <cairo.h>'
put server/Service.cpp '#include "network/Protocol.h"' '#include "server/Storage.h"' '#include <sqlite3.h>'
put server/Mailer.cpp '#include <curl/curl.h>'
put src/runtime/web/WebLoop.cpp '#include <SDL.h>' '#include <emscripten.h>' '#include "runtime/sdl/SdlRenderer.h"'
put src/automation/web/WebMain.cpp '#include "runtime/web/WebLoop.h"' '#include <emscripten.h>'

out="$(bash "$check" "$tree" 2>&1)"
if [ $? -ne 0 ]; then
  fail "a tree that keeps to its layers was refused:"
  echo "$out"
fi

# Each breach: a file, its lines, and the FILE:LINE: (rule) that must be reported.
expect_breach() {
  local want="$1"
  if ! grep -qF -- "$want" <<<"$out"; then fail "not reported: $want"; fi
}

put src/display/Sound.cpp '#include <string>' '#include <SDL_mixer.h>'
put src/engine/Net.cpp '#include <curl/curl.h>'
put src/data/Faces.cpp '  #  include <fontconfig/fontconfig.h>'
put src/util/Image.h '#include <SDL2/SDL_image.h>'
put tests/WindowTest.cpp '#include "SDL.h"'
put src/automation/Loop.cpp '#include <SDL.h>'
put src/runtime/Tween.cpp '#include "runtime/Tween.h"' '#include "display/Bloque.h"'
put src/runtime/Clock.h '#include "../Gemquad.h"'
put src/runtime/Stage.cpp '#include "runtime/sdl/SdlRenderer.h"'
put src/runtime/headless/Loop.cpp '#include "automation/Script.h"' '#include "runtime/sdl/SdlText.h"'
put src/runtime/sdl/SdlSound.cpp '#include "runtime/headless/NullSound.h"'
put src/engine/Market.cpp '#include "engine/Market.h"' '#include "Gemquad.h"'
put src/data/PlayerData.cpp '#include "display/PanelFin.h"'
put src/display/Intro.cpp '#include "runtime/headless/ScriptedHttp.h"'
put server/Front.cpp '#include "network/GameServer.h"' '#include "data/PlayerData.h"' '#include <SDL.h>' \
  '#include "runtime/HttpClient.h"'
put src/network/Client.cpp '#include "server/Service.h"'
put src/runtime/web/WebStore.cpp '#include "runtime/headless/NullSound.h"' '#include <curl/curl.h>'
put src/runtime/Settings.cpp '#include "runtime/web/WebPage.h"'
put src/display/Panel2.cpp '#include <emscripten/fetch.h>'
mkdir -p "$tree/bench"
printf '// line\n%.0s' $(seq 1 801) >"$tree/src/display/Long.cpp"
printf '// line\n%.0s' $(seq 1 800) >"$tree/bench/Exact.cpp"

out="$(bash "$check" "$tree" 2>&1)"
status=$?
[ "$status" -eq 1 ] || fail "the check ended with status $status on a tree with breaches, not 1"
expect_breach "src/display/Sound.cpp:2: (a)"
expect_breach "src/engine/Net.cpp:1: (a)"
expect_breach "src/data/Faces.cpp:1: (a)"
expect_breach "src/util/Image.h:1: (a)"
expect_breach "tests/WindowTest.cpp:1: (a)"
expect_breach "src/automation/Loop.cpp:1: (a)"
expect_breach "src/runtime/Tween.cpp:2: (b)"
expect_breach "src/runtime/Clock.h:1: (b)"
expect_breach "src/runtime/Stage.cpp:1: (b)"
expect_breach "src/runtime/headless/Loop.cpp:1: (b)"
expect_breach "src/runtime/headless/Loop.cpp:2: (b)"
expect_breach "src/runtime/sdl/SdlSound.cpp:1: (b)"
expect_breach "src/engine/Market.cpp:2: (c)"
expect_breach "src/data/PlayerData.cpp:1: (c)"
expect_breach "src/display/Intro.cpp:1: (e)"
expect_breach "src/display/Long.cpp:801: (d) 801 lines"
expect_breach "server/Front.cpp:1: (f)"
expect_breach "server/Front.cpp:2: (f)"
expect_breach "server/Front.cpp:3: (f)"
expect_breach "server/Front.cpp:4: (f)"
expect_breach "src/network/Client.cpp:1: (f)"
expect_breach "src/runtime/web/WebStore.cpp:1: (g)"
expect_breach "src/runtime/web/WebStore.cpp:2: (g)"
expect_breach "src/runtime/Settings.cpp:1: (g)"
expect_breach "src/display/Panel2.cpp:1: (g)"
if grep -qE "^src/(runtime|automation)/web/Web(Loop|Main)\.cpp" <<<"$out"; then fail "the browser's pieces were refused SDL, emscripten or the SDL backend"; fi
if grep -qE "^server/(Service|Mailer)\.cpp" <<<"$out"; then fail "the server was refused the protocol, its own headers or libcurl"; fi
if grep -qF "bench/Exact.cpp" <<<"$out"; then fail "a file of exactly 800 lines was refused"; fi
if grep -qF "src/display/Panel.cpp" <<<"$out"; then fail "an include in a comment line was taken for one"; fi
if grep -qE "^src/runtime/sdl/(SdlText|CurlHttp)\.cpp" <<<"$out"; then fail "the SDL backend was refused its own libraries"; fi
expected=25
got=$(grep -cE '^[^ ]+:[0-9]+: \([a-g]\)' <<<"$out")
[ "$got" -eq "$expected" ] || fail "$got breaches reported, $expected expected:"$'\n'"$out"

rm -rf "$tree"
if [ "$failures" -gt 0 ]; then exit 1; fi
echo "check-layers-selftest: every kind of breach is caught"
