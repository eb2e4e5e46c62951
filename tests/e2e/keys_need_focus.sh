#!/usr/bin/env bash
# Keys fly the camera only while Plexton has the keyboard: holding Space
# while another client's window has the focus leaves the eye where it was,
# even with the pointer over Plexton; so does holding it with the pointer
# elsewhere when the focus follows the pointer. Over Plexton it flies
# forward.
set -euo pipefail
build=$1
here=$(cd "$(dirname "$0")" && pwd)
source "$here/common.sh"
cd "$build"
log=$(mktemp)
holder_out=$(mktemp)
holder=""
trap '[ -n "$holder" ] && kill "$holder" 2>/dev/null; stop_plexton; rm -f "$log" "$holder_out"' EXIT

# hold_space: Space held through two middle drags, which is longer than the
# eye takes to leave its place when Plexton has the keyboard (the drags'
# events come after the key's, with steps of the view between them), then
# the eye's z as a middle drag prints it.
hold_space() {
  xdotool keydown space
  middle_drag
  middle_drag
  xdotool keyup space
  camera_position "$log" | cut -d, -f3
}

start_plexton "$log"
[ "$(camera_position "$log" | cut -d, -f3)" = "0.000000" ] || fail "the eye should start at z 0"

# Another client takes the focus; the pointer stays over the view.
"$build/tests/hold_focus" > "$holder_out" &
holder=$!
holder_started() { [ -s "$holder_out" ]; }
wait_for holder_started || true
holder_window=$(head -n 1 "$holder_out")
[ -n "$holder_window" ] || fail "the focus holder did not start"
[ "$(xdotool getwindowfocus)" = "$((holder_window))" ] || fail "the holder does not have the focus"
xdotool mousemove --window "$window" 300 300
z=$(hold_space) || fail "a middle drag printed no position"
[ "$z" = "0.000000" ] || fail "Space flew the camera while another window had the focus (z $z)"
echo "with the focus elsewhere: z $z"

# The holder goes; the focus follows the pointer again.
kill "$holder"
wait "$holder" 2>/dev/null || true
holder=""
xdotool mousemove 1270 1010
xdotool keydown space; sleep 1; xdotool keyup space; sleep 0.3
z=$(camera_position "$log" | cut -d, -f3) || fail "a middle drag printed no position"
[ "$z" = "0.000000" ] || fail "Space flew the camera with the pointer outside the window (z $z)"
echo "with the pointer elsewhere: z $z"

xdotool mousemove --window "$window" 300 300
fly_with_space "$log" || fail "Space over Plexton did not fly the camera ($flown_from to $flown_to)"
echo "with the pointer over Plexton: from $flown_from to $flown_to"
flew_forward "$flown_from" "$flown_to" || fail "Space over Plexton did not fly forward ($flown_from to $flown_to)"
echo "PASS"
