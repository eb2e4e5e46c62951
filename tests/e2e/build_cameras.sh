#!/usr/bin/env bash
# The cameras for building on the real window with real input, the clock
# standing still (speed-up 0): F frames the whole town from the fly camera,
# taking the eye back along its line of sight, and F again leaves it there.
# In build mode (PLEXTON_BUILD_MODE=1 starts in it) a middle-button
# drag and Alt with a left-button drag turn the view round the place under
# the pointer, which stays under it, and print nothing; the wheel zooms
# toward that place; the pointer's place on the ground shows in the view's
# lower right corner.
set -euo pipefail
build=$1
here=$(cd "$(dirname "$0")" && pwd)
source "$here/common.sh"
cd "$build"
use_work_folder
view_area=760x605+5+5
# Round the pointer, on the middle house's wall at the start: turned
# round it to the left and then from above, the wall stays in sight.
pointer_x=100 pointer_y=400
pointer_area=7x7+97+397
label_area=70x22+685+542

# position: the fly camera's position as the middle drag prints it.
position() {
  middle_drag
  grep -o 'pos of camera: {[^}]*}' "$log" | tail -n 1 | sed 's/.*{\(.*\)}/\1/'
}
# settled FILE: a screenshot once the picture has stopped changing (frames
# come slowly on a busy software renderer), within half a minute.
settled() {
  local previous="$work/settling.png" i
  shot "$previous"
  for i in $(seq 1 60); do
    sleep 0.5
    shot "$1"
    [ "$(changed_pixels "$previous" "$1" "$view_area")" -lt 20 ] && return 0
    cp "$1" "$previous"
  done
  fail "the picture never settled"
}
# drag BUTTON DX DY: a drag from the pointer's place across the view in steps.
drag() {
  local step
  xdotool mousemove --window "$window" "$pointer_x" "$pointer_y" mousedown "$1"
  for step in 1 2 3 4; do
    sleep 0.1
    xdotool mousemove --window "$window" $((pointer_x + $2 * step / 4)) $((pointer_y + $3 * step / 4))
  done
  sleep 0.1
  xdotool mouseup "$1"
  # Back where it began: what the pointer is over is highlighted, so the
  # pictures compared have the pointer over the same place.
  xdotool mousemove --window "$window" "$pointer_x" "$pointer_y"
}
# same_colour A B: whether the region round the pointer looks the same.
same_colour() {
  local a b
  read -r -a a < <(mean_colour "$1" "$pointer_area")
  read -r -a b < <(mean_colour "$2" "$pointer_area")
  echo "round the pointer: ${a[*]} and ${b[*]}"
  for c in 0 1 2; do
    [ $((a[c] - b[c])) -le 30 ] && [ $((b[c] - a[c])) -le 30 ] || return 1
  done
}
# turned BEFORE AFTER WHAT: the view changed, the place under the pointer did not.
turned() {
  local changed
  changed=$(changed_pixels "$1" "$2" "$view_area")
  echo "$3: $changed pixels changed"
  [ "$changed" -gt 60000 ] || fail "$3 did not move the view ($changed pixels)"
  same_colour "$1" "$2" || fail "$3 moved the place under the pointer"
}

# Out of build mode: F takes the eye back along its line of sight (the
# start looks along -z) until the whole town fills the picture.
start_plexton "$log" ./plexton --speedup 0
[ "$(position)" = "0.000000,10.000000,0.000000" ] || fail "the eye did not start at 0,10,0"
xdotool key f
sleep 1
framed=$(position)
echo "F took the eye to $framed"
IFS=, read -r x _ z <<< "$framed"
awk -v x="$x" -v z="$z" 'BEGIN { exit !(x * x < 1 && z > 500) }' || fail "F left the eye at $framed"
xdotool key f
sleep 1
[ "$(position)" = "$framed" ] || fail "F again moved the eye to $(position)"
stop_plexton

# In build mode.
PLEXTON_BUILD_MODE=1 start_plexton "$log" ./plexton --speedup 0
xdotool mousemove --window "$window" "$pointer_x" "$pointer_y"
settled "$work/start.png"
drag 2 100 0
settled "$work/middle.png"
turned "$work/start.png" "$work/middle.png" "the middle drag"
grep -q 'pos of camera' "$log" && fail "the middle drag printed the position in build mode"

xdotool keydown alt
drag 1 0 80
xdotool keyup alt
settled "$work/alt.png"
turned "$work/middle.png" "$work/alt.png" "Alt and the left drag"

xdotool mousemove --window "$window" "$pointer_x" "$pointer_y"
for _ in 1 2 3; do
  xdotool click 4
  sleep 0.2
done
settled "$work/zoomed.png"
turned "$work/alt.png" "$work/zoomed.png" "the wheel"

# The ground place: in the corner, and another where the pointer goes.
xdotool mousemove --window "$window" 380 560
settled "$work/elsewhere.png"
read -r r g b < <(mean_colour "$work/elsewhere.png" "$label_area")
[ "$b" -gt "$g" ] || fail "no ground place in the view's corner (mean colour $r $g $b)"
moved=$(changed_pixels "$work/zoomed.png" "$work/elsewhere.png" "$label_area")
echo "the ground place changed in $moved pixels"
[ "$moved" -gt 20 ] || fail "the ground place did not follow the pointer"
[ -z "$(alert_windows)" ] || fail "an alert opened"
kill -0 "$pid" || fail "the program ended"
echo "PASS"
