#!/usr/bin/env bash
# A closed standard output never ends the program: with its output piped
# into "head -1", it goes on drawing after head has gone, and after it has
# printed more (a middle drag prints the camera's position).
set -euo pipefail
build=$1
here=$(cd "$(dirname "$0")" && pwd)
source "$here/common.sh"
cd "$build"
use_work_folder

mkfifo "$work/pipe"
head -1 < "$work/pipe" > "$work/first-line" &
reader=$!
# Standard error into the same pipe: both are closed once head has gone.
./plexton > "$work/pipe" 2>&1 &
pid=$!
wait "$reader"
echo "head read: $(cat "$work/first-line")"
window_shown() {
  window=$(xdotool search --name '^Plexton!$' 2>/dev/null | head -n 1 || true)
  [ -n "$window" ]
}
wait_for window_shown || fail "no window"
sleep 2
middle_drag
middle_drag
shot "$work/a.png"
sleep 3
kill -0 "$pid" 2>/dev/null || fail "the program ended once its output was closed"
turn_left_until_changed "$work/a.png" "$work/b.png" 1000 || fail "the view stopped drawing ($turned pixels changed)"
echo "5 s after the pipe closed: alive, $turned pixels changed by turning"
echo "PASS"
