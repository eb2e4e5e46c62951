#!/usr/bin/env bash
# The real program with the GL state check on (PLEXTON_CHECK_DRAW_STATE=1),
# by day with the sun's shadows and at night with the lamps, the lit windows
# and the headlights: flying, on the map and riding the saucer, every draw
# leaves the GL state as it found it (the check names any that does not).
set -euo pipefail
build=$1
here=$(cd "$(dirname "$0")" && pwd)
source "$here/common.sh"
cd "$build"
use_work_folder

# Window pixels of the "view" list's lines.
map_line="800 16"
saucer_line="800 30"
view_area=760x605+5+5
export PLEXTON_CHECK_DRAW_STATE=1

# shown_after BEFORE AFTER: takes screenshots into AFTER until the view
# differs clearly from BEFORE, for up to ten seconds; prints how many
# pixels differ.
shown_after() {
  local differs=0
  for _ in $(seq 1 20); do
    sleep 0.5
    shot "$2"
    differs=$(changed_pixels "$1" "$2" "$view_area")
    [ "$differs" -gt 50000 ] && break
  done
  echo "$differs"
}

for hour in 9 22; do
  start_plexton "$log" ./plexton --hour "$hour" --shadows 1
  grep -q "^Checking the GL state every draw leaves$" "$log" || fail "PLEXTON_CHECK_DRAW_STATE=1 did not turn the check on"
  # A click in the view gives it the keyboard; fly forward and turn a little.
  xdotool mousemove --window "$window" 400 300 click 1
  xdotool keydown w
  sleep 0.5
  xdotool keyup w keydown Left
  sleep 0.3
  xdotool keyup Left
  sleep 0.5
  shot "$work/fly-$hour.png"
  # shellcheck disable=SC2086
  xdotool mousemove --window "$window" $map_line click 1
  map_differs=$(shown_after "$work/fly-$hour.png" "$work/map-$hour.png")
  # shellcheck disable=SC2086
  xdotool mousemove --window "$window" $saucer_line click 1
  ride_differs=$(shown_after "$work/map-$hour.png" "$work/saucer-$hour.png")
  xdotool key ctrl+q
  for _ in $(seq 1 100); do kill -0 "$pid" 2> /dev/null || break; sleep 0.1; done
  stop_plexton
  pid=""

  # Each view was drawn, and so checked.
  echo "hour $hour: the map differs from the fly view in $map_differs pixels, the ride from the map in $ride_differs"
  [ "$map_differs" -gt 50000 ] || fail "hour $hour: the map was not shown"
  [ "$ride_differs" -gt 50000 ] || fail "hour $hour: the ride was not shown"
  if grep "^Draw state: " "$log"; then
    fail "hour $hour: a draw left the GL state changed"
  fi
done
echo "PASS"
