#!/usr/bin/env bash
# The real program on the display: its window is titled "Plexton!", holding
# Space for a second flies the eye about 100 units forward, and closing the
# window ends the process with status 0.
set -euo pipefail
build=$1
here=$(cd "$(dirname "$0")" && pwd)
source "$here/common.sh"
cd "$build"
use_work_folder

start_plexton "$log"
[ "$(xdotool getwindowname "$window")" = "Plexton!" ] || fail "window title"

middle_drag
start_z=$(last_camera_z "$log")
[ "$start_z" = "0.000000" ] || fail "the eye should start at z 0, printed: $(grep 'pos of camera' "$log")"
grep -q 'pos of camera: {0.000000,10.000000,0.000000}' "$log" || fail "start position line"

xdotool keydown space
sleep 1
xdotool keyup space
sleep 0.3
middle_drag
end_z=$(last_camera_z "$log")
moved=$(awk -v a="$start_z" -v b="$end_z" 'BEGIN { print a - b }')
echo "eye moved $moved units forward in about a second"
# About 100 units a second; the margin covers the time xdotool and the
# virtual display take to deliver the key press and release.
awk -v m="$moved" 'BEGIN { exit !(m > 70 && m < 160) }' || fail "expected about 100 units, got $moved"

"$build/tests/close_window" "$window"
status=0
for _ in $(seq 1 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
wait "$pid" || status=$?
pid=""
[ "$status" -eq 0 ] || fail "exit status $status, expected 0"
echo "PASS"
