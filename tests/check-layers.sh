#!/usr/bin/env bash
# Checks the layers that the build's targets cannot enforce on their own (a header on the
# compiler's default path, such as <curl/curl.h> or <SDL2/SDL.h>, is found from any target; the
# game's own headers are found from every layer), and the length of source files.
#   tests/check-layers.sh [SOURCE_ROOT]
# Prints one line per breach, FILE:LINE: (rule) what, and fails when there is any.
#   (a) only src/runtime/sdl includes SDL, libcurl or fontconfig headers;
#   (b) src/runtime includes nothing of the game or of the program, the runtime's core includes
#       neither backend, and neither backend includes the other;
#   (c) the rules and the data (src/engine, src/data) include neither the root (Gemquad.h) nor
#       any screen (display/);
#   (d) no .cpp or .h file under src, server, tests, tools or bench is longer than 800 lines;
#   (e) the game includes neither backend nor the program (automation/);
#   (g) the browser's pieces: only src/runtime/web and src/automation/web include emscripten's
#       headers; src/runtime/web stands beside the SDL backend (it may include it and SDL, never
#       the headless backend or the game), and nothing else of the runtime includes it;
#   (f) the game server (server/) shares only the protocol's names with the game: of the game's
#       and the runtime's headers it includes network/Protocol.h alone, and no SDL or
#       fontconfig (libcurl it may, for mail); nothing under src includes the server.
set -uo pipefail

root="${1:-$(cd "$(dirname "$0")/.." && pwd)}"
cd "$root" || exit 2
max_lines=800

# The game's folders, and what names them in an include.
game_inc='(Gemquad[A-Za-z]*\.h|MusicTrack\.h|display/|engine/|data/|events/|util/|network/)'
# An #include line's opening, up to the quote or bracket and any leading ../ steps.
inc='^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"](\.\./)*'

breaches=0
say() {
  echo "$1"
  breaches=$((breaches + 1))
}

# Every C/C++ file of the tree, as paths from the root.
sources() {
  find "$@" -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.hpp' -o -name '*.cc' -o -name '*.c' \) \
    2>/dev/null | sed 's|^\./||' | LC_ALL=C sort
}

# Reports the include lines of FILE matching the extended regex PATTERN (after the include's
# opening) as breaches of RULE, with WHY.
includes() {
  local file="$1" pattern="$2" rule="$3" why="$4" hit
  while IFS= read -r hit; do
    [ -n "$hit" ] || continue
    local line="${hit%%:*}" text="${hit#*:}"
    text="$(echo "$text" | sed -E 's/^[[:space:]]+//; s/[[:space:]]+$//')"
    say "$file:$line: ($rule) $text: $why"
  done < <(grep -nE "$inc$pattern" "$file")
}

platform_inc='(SDL2/|SDL[A-Za-z0-9_]*\.h|curl/|fontconfig/)'

server_platform_inc='(SDL2/|SDL[A-Za-z0-9_]*\.h|fontconfig/)'
# Everything of the game and the runtime except the protocol's names.
server_game_inc='(Gemquad[A-Za-z]*\.h|MusicTrack\.h|display/|engine/|data/|events/|util/|runtime/|automation/|network/[^P]|network/P[^r]|network/Pr[^o]|network/Protocol[^.])'

mapfile -t all < <(sources src server tests tools bench)
for f in "${all[@]}"; do
  case "$f" in
    server/*)
      includes "$f" "$server_platform_inc" f "the server may not use SDL or fontconfig"
      includes "$f" "$server_game_inc" f "the server shares only network/Protocol.h with the game"
      ;;
    src/*)
      includes "$f" "server/" f "the game may not include the server"
      ;;
  esac
  case "$f" in
    src/runtime/sdl/* | server/*) ;;
    src/runtime/web/*)
      includes "$f" "(curl/|fontconfig/)" g "the browser's pieces use neither libcurl nor fontconfig" ;;
    *) includes "$f" "$platform_inc" a "only src/runtime/sdl may use SDL, libcurl or fontconfig" ;;
  esac
  case "$f" in
    src/runtime/web/* | src/automation/web/*) ;;
    *) includes "$f" "emscripten[/.]" g "only src/runtime/web and src/automation/web may use emscripten" ;;
  esac
  case "$f" in
    src/runtime/web/*)
      includes "$f" "runtime/headless/" g "the browser's pieces may not include the headless backend" ;;
    src/automation/* | src/main.cpp) ;;
    src/*)
      includes "$f" "runtime/web/" g "only the program's start includes the browser's pieces" ;;
  esac

  case "$f" in
    src/runtime/*)
      includes "$f" "($game_inc|automation/)" b "the runtime may not include the game or the program"
      ;;
  esac
  case "$f" in
    src/runtime/sdl/*)
      includes "$f" "runtime/headless/" b "the SDL backend may not include the headless one" ;;
    src/runtime/headless/*)
      includes "$f" "runtime/sdl/" b "the headless backend may not include the SDL one" ;;
    src/runtime/web/*) ;;  # beside the SDL backend: rule (g)
    src/runtime/*)
      includes "$f" "runtime/(sdl|headless)/" b "the runtime may not include a backend" ;;
  esac

  case "$f" in
    src/engine/* | src/data/*)
      includes "$f" "(Gemquad\.h|display/)" c "the rules and the data may not include the root or a screen" ;;
  esac

  case "$f" in
    src/main.cpp | src/runtime/* | src/automation/*) ;;
    src/*)
      includes "$f" "(runtime/(sdl|headless)/|automation/)" e \
        "the game may include only the runtime, not a backend or the program" ;;
  esac

  case "$f" in
    *.cpp | *.h)
      n=$(awk 'END { print NR }' "$f")
      if [ "$n" -gt "$max_lines" ]; then
        say "$f:$((max_lines + 1)): (d) $n lines: no source file may be longer than $max_lines"
      fi
      ;;
  esac
done

if [ "$breaches" -gt 0 ]; then
  echo "check-layers: $breaches breach(es) in ${#all[@]} files"
  exit 1
fi
echo "check-layers: ${#all[@]} files keep to their layers"
