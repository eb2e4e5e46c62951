#!/usr/bin/env bash
# Riding, following and looking at the moving things and sights with real
# clicks on the panel's lists: riding the saucer moves the whole picture
# once time runs, where the same ride with the clock stopped (speed-up 0)
# changes nothing; "Follow" chases it instead; a sight line turns the view
# onto the gorilla.
set -euo pipefail
build=$1
here=$(cd "$(dirname "$0")" && pwd)
source "$here/common.sh"
cd "$build"
use_work_folder

# Window pixels of the list lines (18 pixels apart).
saucer_line="800 30"
car_line="800 66"
gorilla_line="800 236"
follow_button="805 202"
view_area=760x605+5+5

# moving NAME LEAST: two pictures of the view a moment apart, NAME-a and
# NAME-b, differ in more than LEAST pixels. Standing still changes none, so
# the number only tells motion from none, however far things moved.
moving() {
  shot "$work/$1-a.png"
  sleep 0.5
  shot "$work/$1-b.png"
  changed=$(changed_pixels "$work/$1-a.png" "$work/$1-b.png" "$view_area")
  [ "$changed" -gt "$2" ]
}

# Near the right end of the speed-up slider: about 3.
speedup_slider="918 562"

start_plexton "$log" ./plexton --speedup 0
shot "$work/fly.png"
# shellcheck disable=SC2086
xdotool mousemove --window "$window" $saucer_line click 1
riding() {
  shot "$work/ride.png"
  [ "$(changed_pixels "$work/fly.png" "$work/ride.png" "$view_area")" -gt 100000 ]
}
wait_for riding || fail "the saucer's line did not take the view onto the saucer"
shot "$work/stopped-a.png"
sleep 1
shot "$work/stopped-b.png"
still=$(changed_pixels "$work/stopped-a.png" "$work/stopped-b.png" "$view_area")
# shellcheck disable=SC2086
xdotool mousemove --window "$window" $speedup_slider click 1
wait_for moving saucer 20000 || fail "riding the saucer hardly moved the picture ($changed pixels)"
echo "changed pixels riding the saucer: $still in a second with the clock stopped, $changed with it running"
[ "$still" -lt 1000 ] || fail "riding with the clock stopped changed the picture ($still pixels)"

# shellcheck disable=SC2086
xdotool mousemove --window "$window" $follow_button click 1
# The follow camera keeps the saucer in the middle: its black body fills much
# of the middle of the view, where neither sky nor ground is black.
following() {
  shot "$work/follow.png"
  differs=$(changed_pixels "$work/saucer-b.png" "$work/follow.png" "$view_area")
  body=$(convert "$work/follow.png" -crop 160x100+300+252 +repage -fuzz 12% -fill white -opaque black \
    -fill black +opaque white -format '%[fx:int(mean*w*h+0.5)]' info:)
  [ "$differs" -gt 100000 ] && [ "$body" -gt 3000 ]
}
wait_for following || fail "\"Follow\" did not chase the saucer ($differs pixels changed, $body black in the middle)"
echo "following the saucer differs from riding it in $differs pixels"
echo "black saucer pixels in the middle of the follow view: $body of 16000"

# shellcheck disable=SC2086
xdotool mousemove --window "$window" $car_line click 1
car_followed() {
  shot "$work/car.png"
  [ "$(changed_pixels "$work/follow.png" "$work/car.png" "$view_area")" -gt 100000 ]
}
wait_for car_followed || fail "the car's line did not take the view off the saucer"
wait_for moving car 1000 || fail "following the car did not move the picture"
echo "changed pixels following the shuttling car: $changed"

# shellcheck disable=SC2086
xdotool mousemove --window "$window" $gorilla_line click 1
# The gorilla's dark fur fills the middle of the view.
gorilla_shown() {
  shot "$work/gorilla.png"
  read -r r g b < <(mean_colour "$work/gorilla.png" 40x40+360+260)
  [ "$r" -lt 90 ] && [ "$g" -lt 90 ] && [ "$b" -lt 90 ]
}
wait_for gorilla_shown || fail "the gorilla sight does not show the gorilla ($r $g $b)"
echo "middle of the gorilla sight: $r $g $b"
[ -z "$(alert_windows)" ] || fail "an alert opened"
echo "PASS"
