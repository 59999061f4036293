#!/usr/bin/env bash
# The command line from outside: --help, --version, both spellings of a value, what a bad
# option or value says, and a start without a display.
#   cli.sh GAME WORK_DIR
set -uo pipefail
game="$1"
work="$2"
rm -rf "$work" && mkdir -p "$work"
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# name | arguments | status | what stdout matches | what stderr matches (an empty one: nothing)
cases=(
  "help|--help|0|--seed N.*--data-dir DIR.*--fullscreen.*--verbose|"
  "version|--version|0|^gemquad [0-9]+\.[0-9]+|"
  "unknown option|--frobnicate|2||unknown option --frobnicate"
  "unknown option with a value|--frobnicate=3|2||unknown option --frobnicate"
  "bad seed|--seed abc|2||bad value for --seed: 'abc'"
  "bad seed, = spelling|--seed=-1|2||bad value for --seed: '-1'"
  "bad size|--size=10x10|2||bad value for --size: '10x10'"
  "missing value|--size|2||--size needs a value"
  "value on a switch|--headless=yes|2||--headless takes no value"
  "headless without a script|--headless|2||--headless needs --script"
  "= spelling plays|--headless --seed=5 --script=$work/quit.gqs|0||"
)
echo quit >"$work/quit.gqs"

for c in "${cases[@]}"; do
  IFS='|' read -r name args status out err <<<"$c"
  # shellcheck disable=SC2086
  timeout 20 "$game" $args >"$work/out" 2>"$work/err"
  rc=$?
  [ "$rc" = "$status" ] || fail "$name: status $rc, expected $status ($(cat "$work/err"))"
  if [ -n "$out" ]; then
    tr '\n' ' ' <"$work/out" | grep -Eq -- "$out" || fail "$name: stdout does not match '$out': $(cat "$work/out")"
  fi
  if [ -n "$err" ]; then
    grep -Eq -- "$err" "$work/err" || fail "$name: stderr does not match '$err': $(cat "$work/err")"
  elif [ "$status" = 0 ] && [ -s "$work/err" ]; then
    fail "$name: unexpected stderr: $(cat "$work/err")"
  fi
done

# Every option of --help is one the parser takes.
"$game" --help | grep -Eo '^  --[a-z-]+' | while read -r opt; do
  ok=0
  for value in "" "=5" "=100x100" "=$work"; do
    if "$game" "$opt$value" --help >/dev/null 2>&1; then ok=1; fi
  done
  [ "$ok" = 1 ] || echo "FAIL: --help lists $opt, which the parser refuses" >&2
done 2>&1 | grep FAIL && failures=$((failures + 1))

# No display: one line and a non-zero status, at once.
env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER timeout 20 "$game" --data-dir "$work/data" >"$work/out" 2>"$work/err"
rc=$?
[ "$rc" = 1 ] || fail "no display: status $rc, expected 1"
grep -v '^gemquad: no sound device' "$work/err" >"$work/err1" || true
[ "$(wc -l <"$work/err1")" = 1 ] || fail "no display: expected one line, got: $(cat "$work/err")"
grep -q 'no display' "$work/err1" || fail "no display: $(cat "$work/err")"
# ... and nothing written: the game is not made when there is nothing to show it on.
[ -z "$(ls -A "$work/data" 2>/dev/null)" ] || fail "no display: the data folder holds $(ls -A "$work/data" | tr '\n' ' ')"
# A display named that does not answer is said by its name.
env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY=:4711 timeout 20 "$game" --data-dir "$work/data2" >"$work/out" 2>"$work/err"
rc=$?
[ "$rc" = 1 ] || fail "display not answering: status $rc, expected 1"
grep -q 'no display to open a window on (DISPLAY=:4711 does not answer)' "$work/err" || fail "display not answering: $(cat "$work/err")"

# No sound device: one line saying the game plays silently, none of the audio library's own
# messages. ALSA asked for a device that does not exist fails the same way on every machine.
printf 'wait 100\nquit\n' >"$work/short.gqs"
SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=alsa AUDIODEV=gemquad-no-such-device \
  timeout 20 "$game" --data-dir "$work/data" --script "$work/short.gqs" >"$work/out" 2>"$work/err"
rc=$?
[ "$rc" = 0 ] || fail "no sound device: status $rc: $(cat "$work/err")"
[ "$(wc -l <"$work/err")" = 1 ] || fail "no sound device: expected one line, got: $(cat "$work/err")"
grep -q '^gemquad: no sound device (.*): the game plays silently$' "$work/err" ||
  fail "no sound device: $(cat "$work/err")"

# --verbose says which renderer draws the window, and why.
SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy \
  timeout 20 "$game" --verbose --data-dir "$work/data" --script "$work/short.gqs" >"$work/out" 2>"$work/err"
grep -Eq '^gemquad: renderer [a-z0-9]+ \(.+\)$' "$work/err" || fail "--verbose names no renderer: $(cat "$work/err")"
grep -q '^gemquad: art from ' "$work/err" || fail "--verbose names no art folder: $(cat "$work/err")"

# No installed face at all (fontconfig told of no font folder): the text is drawn with the face
# shipped in the data, and one line says so; a player's screen that needs text shows it.
printf '<?xml version="1.0"?>\n<fontconfig></fontconfig>\n' >"$work/no-fonts.conf"
printf 'wait 4000\nshot %s\nquit\n' "$work/no-fonts.png" >"$work/no-fonts.gqs"
FONTCONFIG_FILE="$work/no-fonts.conf" timeout 20 "$game" --headless --script "$work/no-fonts.gqs" >"$work/out" 2>"$work/err"
rc=$?
[ "$rc" = 0 ] || fail "no installed face: status $rc: $(cat "$work/err")"
[ "$(wc -l <"$work/err")" = 1 ] || fail "no installed face: expected one line, got: $(cat "$work/err")"
grep -q '^gemquad: no installed face for [A-Za-z]* text: drawing with the face shipped in .*/fonts/DejaVuSans.ttf$' \
  "$work/err" || fail "no installed face: $(cat "$work/err")"
[ -s "$work/no-fonts.png" ] || fail "no installed face: no screenshot"

# A window file edited by hand into something else than the game wrote: the window opens as a
# plain window, and the game plays.
for bad in '{"fullscreen": "yes"}' '[1, 2]' 'not json'; do
  mkdir -p "$work/wdata"
  printf '%s\n' "$bad" >"$work/wdata/window.json"
  SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy \
    timeout 20 "$game" --data-dir "$work/wdata" --script "$work/short.gqs" >"$work/out" 2>"$work/err"
  rc=$?
  [ "$rc" = 0 ] || fail "window file $bad: status $rc: $(cat "$work/err")"
done

[ "$failures" = 0 ] || exit 1
echo "all command-line cases passed"
