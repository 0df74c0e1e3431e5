#!/bin/sh
# CPU time that tfquiz uses in the terminal over 5 seconds of waiting for a key, in two
# states: at the menu, where the cursor is shown and its blink costs a small redraw at
# every phase change, and in the 60-second pause after the results, where nothing
# blinks and the program should not wake at all. Runs the program in tmux.
#   bench/idle_cpu_terminal.sh [TFQUIZ_BINARY]
set -eu
cd "$(dirname "$0")/.."
binary="$(realpath "${1:-build/tfquiz}")"
seconds=5
command -v tmux >/dev/null || { echo "tmux is needed" >&2; exit 1; }
[ -x "$binary" ] || { echo "no program at $binary" >&2; exit 1; }

work="$(mktemp -d)"
socket="tfquiz-idle-$$"
cleanup() {
  tmux -L "$socket" kill-server 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT INT TERM

# One question (1 + 1 = 2: true); the pass answers it and stops with Esc.
printf '1+1=2,1\r\n' > "$work/TF.QST"
cat > "$work/run.sh" <<EOF
cd "$work"
unset DAT DISPLAY WAYLAND_DISPLAY
sh -c 'echo \$\$ > pid; exec "\$0" --frontend=terminal --mute' "$binary"
exec sleep 600
EOF
LANG=C.UTF-8 tmux -u -f /dev/null -L "$socket" new-session -d -x 80 -y 25 "sh $work/run.sh"

while [ ! -s "$work/pid" ]; do sleep 0.05; done
pid="$(cat "$work/pid")"

# Nanoseconds on a CPU, all threads of the process (the scheduler's own count, finer
# than the clock ticks of /proc/PID/stat).
cpu_ns() { cat /proc/"$pid"/task/*/schedstat | awk '{ total += $1 } END { printf "%d", total }'; }

# Waits until the terminal shows the text given.
wait_for() {
  for _ in $(seq 200); do
    if tmux -L "$socket" capture-pane -p | grep -q "$1"; then return 0; fi
    sleep 0.05
  done
  echo "the terminal never showed: $1" >&2
  exit 1
}

measure() {
  sleep 0.5  # past the frame that drew the state
  before="$(cpu_ns)"
  sleep "$seconds"
  after="$(cpu_ns)"
  awk -v ns="$((after - before))" -v s="$seconds" -v what="$1" \
    'BEGIN { ms = ns / 1e6; printf "%-40s %7.2f ms CPU in %d s (%.3f%%)\n", what, ms, s, ms / (s * 10) }'
}

wait_for "2000"
measure "menu (cursor shown, blinking)"

tmux -L "$socket" send-keys 1
wait_for "1+1=2"
tmux -L "$socket" send-keys 1
sleep 0.3
tmux -L "$socket" send-keys Escape
wait_for "%"
measure "after the results (nothing blinks)"

tmux -L "$socket" send-keys 4
