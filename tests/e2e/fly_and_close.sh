#!/usr/bin/env bash
# The real program on the display: its window is titled "Plexton!", holding
# Space flies the eye forward along its line of sight until it is let go
# (the speed is the camera tests' business), and closing the window ends
# the process with status 0.
set -euo pipefail
build=$1
here=$(cd "$(dirname "$0")" && pwd)
source "$here/common.sh"
cd "$build"
use_work_folder

start_plexton "$log"
[ "$(xdotool getwindowname "$window")" = "Plexton!" ] || fail "window title"

start_at=$(camera_position "$log") || fail "a middle drag printed no position"
[ "$start_at" = "0.000000,10.000000,0.000000" ] || fail "the eye should start at 0,10,0, printed: $start_at"

fly_with_space "$log" || fail "holding Space did not fly the eye, or it flew on after Space was let go"
echo "holding Space flew the eye from $flown_from to $flown_to"
flew_forward "$flown_from" "$flown_to" || fail "Space did not fly the eye forward along its line of sight"

"$build/tests/close_window" "$window"
status=0
for _ in $(seq 1 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
wait "$pid" || status=$?
pid=""
[ "$status" -eq 0 ] || fail "exit status $status, expected 0"
echo "PASS"
