#!/usr/bin/env bash
# Riding, following and looking at the moving things and sights with real
# clicks on the panel's lists: riding the saucer moves the whole picture
# between two frames once time runs, where the same ride with the clock
# stopped (speed-up 0) changes little; "Follow" chases it instead; a sight
# line turns the view onto the gorilla.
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
# Near the right end of the speed-up slider: about 3.
view_area=760x605+5+5

two_shots() {
  shot "$work/$1-a.png"
  sleep 1
  shot "$work/$1-b.png"
  changed_pixels "$work/$1-a.png" "$work/$1-b.png" "$view_area"
}

speedup_slider="918 562"

start_plexton "$log" ./plexton --speedup 0
# shellcheck disable=SC2086
xdotool mousemove --window "$window" $saucer_line click 1
sleep 1
still=$(two_shots stopped)
# shellcheck disable=SC2086
xdotool mousemove --window "$window" $speedup_slider click 1
sleep 1
riding=$(two_shots saucer)
echo "changed pixels in a second riding the saucer: $still with the clock stopped, $riding with it running"
[ "$riding" -gt 100000 ] || fail "riding the saucer hardly moved the picture ($riding pixels)"
[ "$riding" -gt $((still * 4)) ] || fail "riding changed no more than with the clock stopped ($riding vs $still)"

# shellcheck disable=SC2086
xdotool mousemove --window "$window" $follow_button click 1
sleep 1.5
shot "$work/follow.png"
differs=$(changed_pixels "$work/saucer-b.png" "$work/follow.png" "$view_area")
echo "following the saucer differs from riding it in $differs pixels"
[ "$differs" -gt 100000 ] || fail "\"Follow\" did not change the view"
# The follow camera keeps the saucer in the middle: its black body fills much
# of the middle of the view, where neither sky nor ground is black.
body=$(convert "$work/follow.png" -crop 160x100+300+252 +repage -fuzz 12% -fill white -opaque black \
  -fill black +opaque white -format '%[fx:int(mean*w*h+0.5)]' info:)
echo "black saucer pixels in the middle of the follow view: $body of 16000"
[ "$body" -gt 3000 ] || fail "no saucer in the middle of the follow view ($body black pixels)"

# shellcheck disable=SC2086
xdotool mousemove --window "$window" $car_line click 1
sleep 1
car=$(two_shots car)
echo "changed pixels in a second following the shuttling car: $car"
[ "$car" -gt 1000 ] || fail "following the car did not move the picture"

# shellcheck disable=SC2086
xdotool mousemove --window "$window" $gorilla_line click 1
sleep 1
shot "$work/gorilla.png"
# The gorilla's dark fur fills the middle of the view.
read -r r g b < <(mean_colour "$work/gorilla.png" 40x40+360+260)
echo "middle of the gorilla sight: $r $g $b"
[ "$r" -lt 90 ] && [ "$g" -lt 90 ] && [ "$b" -lt 90 ] || fail "the gorilla sight does not show the gorilla ($r $g $b)"
[ -z "$(alert_windows)" ] || fail "an alert opened"
echo "PASS"
