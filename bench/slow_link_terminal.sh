#!/bin/sh
# Key 1 to the first question over a link that carries 3840 bytes a second (the
# program's output through tests/e2e/slow_link_relay.py, in tmux): the time it takes,
# the bytes sent meanwhile, and the time the question's own bytes take at that rate
# (its bytes once it shows, less the bytes of the menu left over). The goal: within
# three times that.
#   bench/slow_link_terminal.sh [TFQUIZ_BINARY] [BYTES_PER_SECOND]
set -eu
cd "$(dirname "$0")/.."
binary="$(realpath "${1:-build/tfquiz}")"
rate="${2:-3840}"
relay="$(realpath tests/e2e/slow_link_relay.py)"
command -v tmux >/dev/null || { echo "tmux is needed" >&2; exit 1; }
[ -x "$binary" ] || { echo "no program at $binary" >&2; exit 1; }

work="$(mktemp -d)"
socket="tfquiz-slow-$$"
cleanup() {
  tmux -L "$socket" kill-server 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT INT TERM

printf 'Water boils at 100 degrees,1\r\n' > "$work/TF.QST"
cat > "$work/run.sh" <<EOF
cd "$work"
unset DAT DISPLAY WAYLAND_DISPLAY
exec env COLORTERM= python3 "$relay" $rate "$work/relay.log" "$binary" --frontend=terminal --mute
EOF
LANG=C.UTF-8 tmux -u -f /dev/null -L "$socket" new-session -d -x 80 -y 25 "sh $work/run.sh"

shows() { tmux -L "$socket" capture-pane -p | grep -q "$1"; }
sent() { tail -n 1 "$work/relay.log" 2>/dev/null | cut -d' ' -f2; }
now() { date +%s.%N; }
# Until no more than the cursor's blink comes in a second.
settle() {
  last=-1000
  while [ $(($(sent) - last)) -gt 50 ]; do
    last="$(sent)"
    sleep 1
  done
}
until shows TF.QST; do sleep 0.05; done
settle

before="$(sent)"
start="$(now)"
tmux -L "$socket" send-keys 1
until shows "Water boils"; do sleep 0.02; done
end="$(now)"
after="$(sent)"
# The question once more, whole, as a resize draws it.
settle
settled="$(sent)"
tmux -L "$socket" resize-window -x 81 -y 25
sleep 1
settle
whole=$(($(sent) - settled))

awk -v s="$start" -v e="$end" -v sent=$((after - before)) -v whole="$whole" -v rate="$rate" 'BEGIN {
  took = e - s; own = whole / rate
  printf "key 1 to the first question at %d B/s: %.2f s, %d bytes sent\n", rate, took, sent
  printf "the question drawn whole: %d bytes, %.2f s at that rate; took %.1f times that (goal: 3)\n", whole, own, took / own
}'
