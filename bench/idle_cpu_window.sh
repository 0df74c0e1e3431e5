#!/bin/sh
# CPU time that tfquiz uses in its window over 5 seconds of waiting for a key, in two
# states: at the menu, where the cursor is shown and every turn of its blink is a frame
# (goal: under 2% of one core), and in the 60-second pause after the results, where
# nothing blinks, no sound plays and the program should not wake at all. Runs the
# program on a virtual X display (Xvfb) and sends its keys with xdotool.
#   bench/idle_cpu_window.sh [TFQUIZ_BINARY]
set -eu
cd "$(dirname "$0")/.."
binary="$(realpath "${1:-build/tfquiz}")"
seconds=5
for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "$tool is needed" >&2; exit 1; }
done
[ -x "$binary" ] || { echo "no program at $binary" >&2; exit 1; }

work="$(mktemp -d)"
xvfb_pid=""
program_pid=""
cleanup() {
  [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT INT TERM

# Xvfb picks a free display and writes its number once it takes connections.
mkfifo "$work/display"
Xvfb -displayfd 3 -screen 0 1400x900x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb_pid=$!
number=""
read -r number < "$work/display" || true
[ -n "$number" ] || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$number"

# One question (1 + 1 = 2: true); the pass answers it and stops with Esc.
printf '1+1=2,1\r\n' > "$work/TF.QST"
(cd "$work" && unset DAT WAYLAND_DISPLAY && exec "$binary" --scale=1 2>"$work/stderr") &
program_pid=$!

window=""
for _ in $(seq 100); do
  window="$(xdotool search --onlyvisible --pid "$program_pid" 2>/dev/null | head -n 1)" || true
  [ -n "$window" ] && break
  sleep 0.05
done
[ -n "$window" ] || { echo "no window appeared" >&2; cat "$work/stderr" >&2; exit 1; }
xdotool windowfocus --sync "$window"

# Nanoseconds on a CPU, all threads of the process (the scheduler's own count, finer
# than the clock ticks of /proc/PID/stat).
cpu_ns() { cat /proc/"$program_pid"/task/*/schedstat | awk '{ total += $1 } END { printf "%d", total }'; }

measure() {
  before="$(cpu_ns)"
  sleep "$seconds"
  after="$(cpu_ns)"
  awk -v ns="$((after - before))" -v s="$seconds" -v what="$1" \
    'BEGIN { ms = ns / 1e6; printf "%-40s %7.2f ms CPU in %d s (%.3f%%)\n", what, ms, s, ms / (s * 10) }'
}

sleep 1  # the menu is drawn
measure "menu (cursor shown, blinking)"

xdotool key 1
sleep 2.5  # the banner shrinks to its sweep, the question shows
xdotool key 1
sleep 0.5
xdotool key Escape
# The results' tune plays out and the sound device, if there is one, rests.
sleep 6
measure "after the results (nothing blinks)"

kill -TERM "$program_pid"
wait "$program_pid" || status=$?
program_pid=""
echo "ended with status ${status:-0} on SIGTERM"
