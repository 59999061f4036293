#!/usr/bin/env bash
# The window's program ends within a second of SIGTERM or SIGINT, with the profile saved, as
# its close button does; a phone system's life events (sent as the system sends them) save the
# profile too. The window runs on SDL's offscreen driver, asked for by name, or on the video
# driver named (x11 under xvfb-run: a signal must not leave Xlib waiting).
#   signals.sh GAME WORK_DIR [VIDEO_DRIVER]
set -uo pipefail
game="$1"
work="$2"
rm -rf "$work" && mkdir -p "$work"
export SDL_VIDEODRIVER="${3:-offscreen}" SDL_AUDIODRIVER=dummy GEMQUAD_TRACE_PHASES=1
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
now_ms() { echo $(($(date +%s%N) / 1000000)); }
coins_in() { grep -o 'kestoCoins\\":[0-9]*' "$1/gemquad.json" 2>/dev/null | grep -o '[0-9]*$'; }

# A signal once the first frame is up: the coins set by the script's first line are saved.
for sig in TERM INT; do
  data="$work/data-$sig"
  coins=$((700 + ${#sig}))
  printf 'profile {"kestoCoins": %d}\nwait 600000\n' "$coins" >"$work/$sig.gqs"
  fifo="$work/$sig.fifo"
  mkfifo "$fifo"
  # A deadline for a program that would not end.
  timeout -s KILL 30 "$game" --data-dir "$data" --script "$work/$sig.gqs" 2>"$fifo" &
  pid=$!
  exec 3<"$fifo"
  up=0
  while IFS= read -r -t 20 line <&3; do
    if [[ "$line" == "phase first frame"* ]]; then up=1; break; fi
  done
  [ "$up" = 1 ] || fail "SIG$sig: the window never showed its first frame"
  cat <&3 >/dev/null &  # keep the pipe drained
  t0=$(now_ms)
  kill -s "$sig" "$pid"
  wait "$pid"
  rc=$?
  took=$(($(now_ms) - t0))
  exec 3<&-
  [ "$rc" = 0 ] || fail "SIG$sig: status $rc"
  [ "$took" -lt 1000 ] || fail "SIG$sig: took $took ms to end"
  [ "$(coins_in "$data")" = "$coins" ] || fail "SIG$sig: the profile was not saved (coins $(coins_in "$data"), expected $coins)"
  echo "SIG$sig: ended in $took ms, status $rc"
done

# The system's life events: going to the background saves (the script's own end does not);
# terminating saves and ends the loop.
# event | coins | what follows the event in the script
cases=(
  "background|801|wait 200
quit"
  "terminating|802|wait 600000"
)
for c in "${cases[@]}"; do
  IFS='|' read -r -d '' event coins rest <<<"$c"
  rest="${rest%$'\n'}"
  data="$work/data-$event"
  printf 'profile {"kestoCoins": %d}\napp-event %s\n%s\n' "$coins" "$event" "$rest" >"$work/$event.gqs"
  t0=$(now_ms)
  timeout -s KILL 30 "$game" --data-dir "$data" --script "$work/$event.gqs" 2>"$work/$event.err"
  rc=$?
  [ "$rc" = 0 ] || fail "$event: status $rc: $(cat "$work/$event.err")"
  [ "$(coins_in "$data")" = "$coins" ] || fail "$event: the profile was not saved (coins $(coins_in "$data"), expected $coins)"
  echo "$event: saved, ended in $(($(now_ms) - t0)) ms"
done

[ "$failures" = 0 ] || exit 1
