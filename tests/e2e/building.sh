#!/usr/bin/env bash
# Building the shipped town on the real window with real input, standing
# still (speed-up 0), with the GL state check on: Tab turns build mode on; a
# click on a house selects its lot, a drag moves it and Ctrl+S changes
# exactly the "at" line of that lot's table; Ctrl+Z and Ctrl+S give the file
# back byte for byte; Delete removes exactly that table; Shift+A, a kind's
# name and Return place it on the ground under the pointer with a number of
# its own, and a name that is no kind places nothing; a click on the sky
# selects nothing; the window's own saves are never read back as a new town;
# and no draw, picked or highlighted, left the GL state changed.
set -euo pipefail
build=$1
here=$(cd "$(dirname "$0")" && pwd)
source "$here/common.sh"
cd "$build"
use_work_folder
town="$work/town.toml"
cp town.toml "$town"

# saved_once N: until the program has said N times that it saved the town.
saved_times() { grep -c "^Saved $town\$" "$log" || true; }
save() {
  local before
  before=$(saved_times)
  xdotool key ctrl+s
  for _ in $(seq 1 200); do
    [ "$(saved_times)" -gt "$before" ] && return 0
    sleep 0.1
  done
  fail "Ctrl+S saved nothing: $(tail -n 3 "$log")"
}

PLEXTON_CHECK_DRAW_STATE=1 start_plexton "$log" ./plexton --speedup 0 --shadows 0 --town "$town"
# No click first: out of build mode the left button flies. The keys go to
# the window under the pointer.
xdotool mousemove --window "$window" $(at_view 400 300)
sleep 0.5
xdotool key Tab
wait_for_log "Build mode on"

# The front house of the shipped town, a point of its garage door.
xdotool mousemove --window "$window" $(at_view 150 350) click 1
wait_for_log "Selected house-lot-2"

# Dragged to the right: the lot goes a grid step or more east, and the
# file's one change is the lot's "at".
xdotool mousedown 1
for x in 165 180 195 210 225 240; do
  xdotool mousemove --window "$window" $(at_view $x 350)
  sleep 0.1
done
xdotool mouseup 1
sleep 0.5
save
lot_line=$(grep -n '^number = 2$' town.toml | cut -d: -f1)
changes=$(diff town.toml "$town" || true)
echo "the drag changed: $changes"
[ "$(grep -c '^[<>]' <<< "$changes")" -eq 2 ] || fail "the drag changed more than one line: $changes"
grep -q "^$((lot_line + 1))c$((lot_line + 1))\$" <<< "$changes" || fail "the drag changed another line than the lot's \"at\""
grep -Eq '^> at = \[(5|10|15|20), 0, -30\]$' <<< "$changes" || fail "the lot did not go east on the grid"

xdotool key ctrl+z
save
cmp town.toml "$town" || fail "undone and saved, the file is not the shipped town byte for byte"

# Delete: exactly the lot's table goes, its header to the next table's.
xdotool key Delete
save
awk -v first=$((lot_line - 2)) -v last=$((lot_line + 2)) 'NR < first || NR > last' town.toml > "$work/expected.toml"
cmp "$work/expected.toml" "$town" || fail "Delete removed more or less than the lot's table: $(diff "$work/expected.toml" "$town")"
xdotool key ctrl+z
save
cmp town.toml "$town" || fail "the delete undone is not the shipped town byte for byte"

# Shift+A with the pointer over open ground on the right: a car there.
xdotool mousemove --window "$window" $(at_view 600 500)
sleep 0.3
xdotool key shift+a
sleep 0.5
xdotool type car
xdotool key Return
wait_for_log "Added car-35"
save
added=$(diff town.toml "$town" | sed -n 's/^> //p' || true)
echo "added: $(tr '\n' ' ' <<< "$added")"
[ "$(sed -n 2p <<< "$added")" = "[[object]]" ] && [ "$(sed -n 3p <<< "$added")" = 'kind = "car"' ] &&
  [ "$(sed -n 4p <<< "$added")" = "number = 35" ] || fail "no car numbered 35 appended: $added"
# Where the ray through that point meets the ground, seen from the fly
# camera's start (0, 10, 0) looking north with 45 degrees across 605 rows.
read -r x y z < <(sed -n 5p <<< "$added" | sed 's/at = \[\(.*\)\]/\1/; s/,//g')
awk -v x="$x" -v z="$z" 'BEGIN {
  f = 1 / (sin(22.5 * 3.14159265 / 180) / cos(22.5 * 3.14159265 / 180)); aspect = 760 / 605
  dx = (2 * 600.5 / 760 - 1) * aspect / f; dy = (1 - 2 * 500.5 / 605) / f
  t = 10 / -dy; gx = t * dx; gz = -t
  ok = (x - gx) ^ 2 <= 36 && (z - gz) ^ 2 <= 36 && x % 5 == 0 && z % 5 == 0
  printf "placed at x %s z %s, the ground under the pointer at x %.1f z %.1f\n", x, z, gx, gz
  exit !ok }' || fail "the car is not on the grid under the pointer"
[ "${y%.*}" -ge 5 ] && [ "${y%.*}" -le 7 ] || fail "the car does not stand on the ground (y $y)"

# A name that is no kind places nothing, and says so.
xdotool key shift+a
sleep 0.5
xdotool type xyz
xdotool key Return
wait_for_log 'No kind is named "xyz": nothing placed'
xdotool key ctrl+s
wait_for_log "Nothing to save"

# A click on the sky selects nothing.
xdotool mousemove --window "$window" $(at_view 100 20) click 1
wait_for_log "Selected nothing"

grep -q "Read the town again" "$log" && fail "a save from the window was read back as a new town"
grep "Draw state:" "$log" && fail "a draw left the GL state changed"
kill -0 "$pid" 2> /dev/null || fail "the program ended"
[ -z "$(alert_windows)" ] || fail "a dialog opened"
echo "PASS"
