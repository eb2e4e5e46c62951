#!/usr/bin/env bash
# The habits of 3-D viewers on the real window: the mouse wheel flies the
# fly camera along its line of sight and zooms the map, Home puts the
# camera back where it started, and F3 shows and hides the figures box.
# The clock stands still (speed-up 0), so only what the input moves moves.
set -euo pipefail
build=$1
here=$(cd "$(dirname "$0")" && pwd)
source "$here/common.sh"
cd "$build"
use_work_folder
map_line="800 16"
view_area=760x605+5+5

# position: the fly camera's position as the middle drag prints it.
position() {
  camera_position "$log"
}
# wheel BUTTON COUNT: turns of the wheel over the view (4 away from the user, 5 towards).
wheel() {
  local i
  for i in $(seq 1 "$2"); do
    xdotool mousemove --window "$window" 400 300 click "$1"
    sleep 0.1
  done
  sleep 0.5
}
# overlay_pixels FILE: pixels of the figures box's dark background, exactly
# rgb(20, 24, 40), in the view's upper left corner.
overlay_pixels() {
  convert "$1" -crop 360x90+5+5 +repage -fill white -opaque 'rgb(20,24,40)' -fill black +opaque white \
    -format '%[fx:int(mean*w*h+0.5)]' info:
}

start_plexton "$log" ./plexton --speedup 0
[ "$(position)" = "0.000000,10.000000,0.000000" ] || fail "the eye did not start at 0,10,0"

# Three turns away from the user fly 30 units forward (along -Z at the
# start), one towards the user 10 back.
wheel 4 3
at=$(position)
echo "after three turns forward: $at"
[ "$at" = "0.000000,10.000000,-30.000000" ] || fail "three turns of the wheel took the eye to $at"
wheel 5 1
at=$(position)
[ "$at" = "0.000000,10.000000,-20.000000" ] || fail "a turn back took the eye to $at"

# Home after flying and turning.
xdotool keydown Left
sleep 0.3
xdotool keyup Left
wheel 4 2
xdotool key Home
sleep 0.5
at=$(position)
[ "$at" = "0.000000,10.000000,0.000000" ] || fail "Home left the eye at $at"

# F3: the figures box in the view's corner, and away again.
shot "$work/no-figures.png"
before=$(overlay_pixels "$work/no-figures.png")
[ "$before" -lt 50 ] || fail "the figures box shows without F3 ($before pixels)"
xdotool key F3
figures_shown() {
  shot "$work/figures.png"
  shown=$(overlay_pixels "$work/figures.png")
  [ "$shown" -gt 8000 ]
}
wait_for figures_shown || fail "F3 did not show the figures box ($shown pixels)"
xdotool key F3
figures_gone() {
  shot "$work/figures-gone.png"
  gone=$(overlay_pixels "$work/figures-gone.png")
  [ "$gone" -lt 50 ]
}
wait_for figures_gone || fail "F3 again did not hide the figures box ($gone pixels)"
echo "figures box background: $before pixels before F3, $shown with it, $gone after F3 again"

# The map: the wheel zooms it, Home brings back its first view.
# shellcheck disable=SC2086
xdotool mousemove --window "$window" $map_line click 1
# The map looks down on the ground: no sky at the top of the view.
map_shown() {
  shot "$work/map.png"
  read -r r g b < <(mean_colour "$work/map.png" 50x20+140+10)
  [ "$b" -lt 120 ] && [ "$g" -ge "$r" ]
}
wait_for map_shown || fail "the map's line did not show the map ($r $g $b)"
wheel 4 4
zoomed_in() {
  shot "$work/map-near.png"
  zoomed=$(changed_pixels "$work/map.png" "$work/map-near.png" "$view_area")
  [ "$zoomed" -gt 150000 ]
}
wait_for zoomed_in || fail "the wheel did not zoom the map ($zoomed pixels changed)"
xdotool key Home
map_home() {
  shot "$work/map-home.png"
  back=$(changed_pixels "$work/map.png" "$work/map-home.png" "$view_area")
  [ "$back" -lt 15000 ]
}
wait_for map_home || fail "Home did not bring the map back ($back pixels differ)"
echo "map pixels changed: $zoomed after four turns of the wheel, $back after Home"
[ -z "$(alert_windows)" ] || fail "an alert opened"
echo "PASS"
