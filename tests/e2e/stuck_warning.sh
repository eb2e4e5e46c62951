#!/usr/bin/env bash
# "Warning! stuck behavior!" is kept for a behaviour that stops moving: at
# the fastest speed-up nothing warns in the first seconds of a run, when the
# first frame's loading is not simulated, nor after the process was stopped
# for a second, a stall the behaviours catch up at the next frame.
set -euo pipefail
build=$1
here=$(cd "$(dirname "$0")" && pwd)
source "$here/common.sh"
cd "$build"
use_work_folder
warning='Warning! stuck behavior!'

start_plexton "$log" ./plexton --speedup 3
# Past the first two frames, which load every picture.
all_textures_made() { [ "$(grep -c "^Created texture" "$log")" -ge 16 ]; }
wait_for all_textures_made || fail "the first frames were not drawn"
sleep 1
count=$(grep -cF "$warning" "$log" || true)
echo "warnings in the first seconds: $count"
[ "$count" = 0 ] || fail "the start printed \"$warning\" $count times"

kill -STOP "$pid"
sleep 1
kill -CONT "$pid"
# The step the stop held back is overdue when the program goes on, so it
# is taken before the events after it: once a middle drag made since
# prints the camera's position, the stall has been caught up.
camera_position "$log" > /dev/null || fail "the program did not go on after the stop"
sleep 1
kill -0 "$pid" 2>/dev/null || fail "the program ended"
after=$(grep -cF "$warning" "$log" || true)
echo "warnings after a one-second stop: $after"
[ "$after" = 0 ] || fail "a stall the behaviours catch up printed \"$warning\": $(grep -F "$warning" "$log")"
echo "PASS"
