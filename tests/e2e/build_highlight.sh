#!/usr/bin/env bash
# What build mode highlights on the real window with real input, standing
# still (speed-up 0, no samples, no shadows), by day and at night: with the
# pointer over the middle house only the pixels of its lot change (the sky,
# the gorilla, the other houses and the car in front stay as drawn); over
# the car in front the car changes and the house does not; back over the
# sky the view is as it was. Zoomed with the wheel toward the house, and
# then so close that it fills the view, the house is still tinted round
# the pointer, against the same view with the pointer out of it.
set -euo pipefail
build=$1
here=$(cd "$(dirname "$0")" && pwd)
source "$here/common.sh"
cd "$build"
use_work_folder
view_area=760x605+5+5
# The notes in the view's lower corners change on their own (the keys'
# note goes after a while, the ground place follows the pointer): left out.
notes=("5,565 120,610" "640,530 765,610")
# Window points and regions of the default view: the middle house's wall,
# its lot (house, trees and lamp) within lot_box; the car in front within
# car_box; the sky.
lot_x=100 lot_y=400
lot_box="80,250 640,470"
lot_wall=100x30+110+330
pointer_area=21x21+90+390
car_x=330 car_y=500
car_box="215,295 660,610"
car_body=60x30+380+400
sky_x=700 sky_y=30

# differing A B REGION: how many pixels of the region differ at all (the
# hover's tint over a light colour moves it only a little).
differing() {
  compare -metric AE "$1[$3]" "$2[$3]" null: 2>&1 || true
}
# settled FILE: a screenshot once the picture has stopped changing, within
# half a minute.
settled() {
  local previous="$work/settling.png" i
  shot "$previous"
  for i in $(seq 1 60); do
    sleep 0.5
    shot "$1"
    [ "$(differing "$previous" "$1" "$view_area")" -eq 0 ] && return 0
    cp "$1" "$previous"
  done
  fail "the picture never settled"
}
# differs BEFORE FILE REGION: a screenshot into FILE differs from BEFORE in the region.
differs() {
  shot "$2"
  [ "$(differing "$1" "$2" "$3")" -gt 0 ]
}
# changed_from BEFORE FILE REGION WHAT: waits for the region to change, then
# for the picture to settle.
changed_from() {
  wait_for differs "$1" "$2" "$3" || fail "$4 changed nothing in $3"
  settled "$2"
}
# changed_outside A B BOX: the view's pixels that differ between A and B
# outside the box (and the notes).
changed_outside() {
  local a="$work/outside-a.png" b="$work/outside-b.png" draw="" box
  for box in "$3" "${notes[@]}"; do draw="$draw rectangle $box"; done
  convert "$1" -fill black -draw "$draw" "$a"
  convert "$2" -fill black -draw "$draw" "$b"
  differing "$a" "$b" "$view_area"
}
# brightness FILE REGION: the sum of the region's mean red, green and blue.
brightness() {
  local c
  read -r -a c < <(mean_colour "$1" "$2")
  echo $((c[0] + c[1] + c[2]))
}
# tinted PLAIN HOVERED REGION WHAT: nearly every pixel of the region
# changed, and it is lighter.
tinted() {
  local size changed before after
  size=${3%%+*}
  size=$((${size%x*} * ${size#*x}))
  changed=$(differing "$1" "$2" "$3")
  before=$(brightness "$1" "$3")
  after=$(brightness "$2" "$3")
  echo "$4: $changed of $size pixels changed, brightness $before to $after"
  [ "$changed" -ge $((size * 9 / 10)) ] || fail "$4 is not tinted ($changed of $size pixels changed)"
  [ "$after" -gt $((before + 30)) ] || fail "$4 is not lighter ($before to $after)"
}
# untouched A B REGION WHAT: no pixel of the region changed.
untouched() {
  local changed
  changed=$(differing "$1" "$2" "$3")
  echo "$4: $changed pixels changed"
  [ "$changed" -eq 0 ] || fail "$4 changed in $changed pixels"
}
# zoom NOTCHES BEFORE FILE: the wheel toward the pointer, until the view moved.
zoom() {
  local notch
  for notch in $(seq 1 "$1"); do
    xdotool click 4
    sleep 0.2
  done
  changed_from "$2" "$3" "$view_area" "the wheel"
}

for hour in 9 21; do
  echo "at $hour"
  shots="$work/$hour"
  PLEXTON_BUILD_MODE=1 start_plexton "$log" ./plexton --speedup 0 --samples 0 --shadows 0 --hour "$hour"
  xdotool mousemove --window "$window" "$sky_x" "$sky_y"
  settled "$shots-plain.png"

  xdotool mousemove --window "$window" "$lot_x" "$lot_y"
  changed_from "$shots-plain.png" "$shots-lot.png" "$lot_wall" "hovering the house"
  tinted "$shots-plain.png" "$shots-lot.png" "$lot_wall" "the hovered house's wall"
  untouched "$shots-plain.png" "$shots-lot.png" "$car_body" "the car in front of the hovered house"
  outside=$(changed_outside "$shots-plain.png" "$shots-lot.png" "$lot_box")
  echo "outside the hovered lot: $outside pixels changed"
  [ "$outside" -eq 0 ] || fail "hovering the house changed $outside pixels outside its lot"

  xdotool mousemove --window "$window" "$car_x" "$car_y"
  changed_from "$shots-lot.png" "$shots-car.png" "$car_body" "hovering the car"
  tinted "$shots-plain.png" "$shots-car.png" "$car_body" "the hovered car"
  untouched "$shots-plain.png" "$shots-car.png" "$lot_wall" "the house behind the hovered car"
  outside=$(changed_outside "$shots-plain.png" "$shots-car.png" "$car_box")
  echo "outside the hovered car: $outside pixels changed"
  [ "$outside" -eq 0 ] || fail "hovering the car changed $outside pixels outside it"

  xdotool mousemove --window "$window" "$sky_x" "$sky_y"
  changed_from "$shots-car.png" "$shots-back.png" "$car_body" "the pointer back on the sky"
  outside=$(changed_outside "$shots-plain.png" "$shots-back.png" "0,0 0,0")
  echo "back on the sky: $outside pixels changed"
  [ "$outside" -eq 0 ] || fail "back on the sky, $outside pixels are not as they were"

  # Closer, and then so close that the house's reach holds the eye; the
  # pointer out of the view (on the panel) takes the hover away.
  xdotool mousemove --window "$window" "$lot_x" "$lot_y"
  changed_from "$shots-back.png" "$shots-hovered.png" "$lot_wall" "hovering the house again"
  previous="$shots-hovered.png"
  for notches in 3 7; do
    zoom "$notches" "$previous" "$shots-zoomed-$notches.png"
    xdotool mousemove --window "$window" 850 300
    changed_from "$shots-zoomed-$notches.png" "$shots-out-$notches.png" "$pointer_area" "the pointer leaving the view"
    tinted "$shots-out-$notches.png" "$shots-zoomed-$notches.png" "$pointer_area" \
      "the hovered house after $notches more notches"
    xdotool mousemove --window "$window" "$lot_x" "$lot_y"
    changed_from "$shots-out-$notches.png" "$shots-back-$notches.png" "$pointer_area" "the pointer back on the house"
    previous="$shots-back-$notches.png"
  done
  # So close, the house fills the view and all of it is tinted.
  size=$((760 * 605))
  covered=$(changed_outside "$shots-out-7.png" "$shots-zoomed-7.png" "0,0 0,0")
  echo "close up: $covered of $size pixels tinted"
  [ "$covered" -ge $((size * 8 / 10)) ] || fail "close up, the hovered house is tinted in $covered of $size pixels"

  [ -z "$(alert_windows)" ] || fail "an alert opened"
  kill -0 "$pid" || fail "the program ended"
  stop_plexton
done
echo "PASS"
