#!/usr/bin/env bash
# Riding, following and looking at the moving things and sights with real
# clicks on the panel's lists: riding the saucer moves the whole picture
# between two frames, where the fly camera standing still changes little;
# "Follow" chases it instead; a sight line turns the view onto the gorilla.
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

two_shots() {
  shot "$work/$1-a.png"
  sleep 1
  shot "$work/$1-b.png"
  changed_pixels "$work/$1-a.png" "$work/$1-b.png" "$view_area"
}

start_plexton "$log"
still=$(two_shots fly)

# shellcheck disable=SC2086
xdotool mousemove --window "$window" $saucer_line click 1
sleep 1
riding=$(two_shots saucer)
echo "changed pixels in a second: fly camera $still, riding the saucer $riding"
[ "$riding" -gt 100000 ] || fail "riding the saucer hardly moved the picture ($riding pixels)"
[ "$riding" -gt $((still * 4)) ] || fail "riding changed no more than the still fly view ($riding vs $still)"

# shellcheck disable=SC2086
xdotool mousemove --window "$window" $follow_button click 1
sleep 1.5
shot "$work/follow.png"
differs=$(changed_pixels "$work/saucer-b.png" "$work/follow.png" "$view_area")
echo "following the saucer differs from riding it in $differs pixels"
[ "$differs" -gt 100000 ] || fail "\"Follow\" did not change the view"
# The follow camera keeps the saucer in the middle, where the sky would be
# seen from its height.
read -r r g b < <(mean_colour "$work/follow.png" 40x20+360+290)
[ "$r" -lt 150 ] || fail "no saucer in the middle of the follow view ($r $g $b)"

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
