#!/usr/bin/env bash
# The program's own keys on the real window: the first-start hint, F1
# showing and hiding the keys table over the view, F12 saving the view as a
# PNG in the pictures folder (and saying so), F11 and Escape taking the
# window to full screen and back to its size and place, F12 in full screen
# saving the larger view, and a screenshot that cannot be written said on
# screen and on standard error while the program goes on. No fly-camera key
# changes meaning: Space still flies forward.
set -euo pipefail
build=$1
here=$(cd "$(dirname "$0")" && pwd)
source "$here/common.sh"
cd "$build"
use_work_folder
mkdir "$work/pictures"
view_area=760x605+5+5
table_area=300x200+230+200
hint_area=90x26+15+579

geometry() {
  xwininfo -id "$window" | awk '/Absolute upper-left X:/ { x = $4 } /Absolute upper-left Y:/ { y = $4 }
    /Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h "+" x "+" y }'
}
# The saved pictures, oldest first (two saved within a second take the
# same name and a number after it, which sorts before it).
pictures() { find "$work/pictures" -name 'plexton-*.png' -printf '%T@ %p\n' | sort -n | cut -d' ' -f2-; }

# The clock stands still: only what the keys do changes the picture.
XDG_PICTURES_DIR="$work/pictures" start_plexton "$log" ./plexton --speedup 0
shot "$work/start.png"
xdotool mousemove --window "$window" 400 100 click 1
# The hint goes after a few seconds.
hint_gone() {
  shot "$work/later.png"
  hint=$(changed_pixels "$work/start.png" "$work/later.png" "$hint_area")
  [ "$hint" -gt 150 ]
}
wait_for hint_gone || fail "no \"F1: keys\" hint in the corner at the start"
echo "the hint's corner changed in $hint pixels when the hint went away"

# F1 shows the table over the view and hides it again.
xdotool key F1
table_shown() {
  shot "$work/table.png"
  shown=$(changed_pixels "$work/later.png" "$work/table.png" "$table_area")
  [ "$shown" -gt 30000 ]
}
wait_for table_shown || fail "F1 did not show the keys table ($shown pixels)"
xdotool key F1
table_gone() {
  shot "$work/gone.png"
  back=$(changed_pixels "$work/later.png" "$work/gone.png" "$table_area")
  [ "$back" -lt 3000 ]
}
wait_for table_gone || fail "F1 again did not hide the table ($back pixels still differ)"
echo "pixels changed under the table: $shown shown, $back after hiding it"

# F12 saves the view as it is drawn, and says so over the view.
xdotool key F12
# saved_count N: N pictures are in the folder, and the program has said it
# saved each (so the newest is written whole).
saved_count() {
  mapfile -t saved < <(pictures)
  [ "${#saved[@]}" -eq "$1" ] && [ "$(grep -c "^Saved screenshot " "$log")" -eq "$1" ]
}
noticed() {
  shot "$work/notice.png"
  noticed=$(changed_pixels "$work/gone.png" "$work/notice.png" 500x30+135+540)
  [ "$noticed" -gt 500 ]
}
wait_for saved_count 1 || fail "F12 saved ${#saved[@]} pictures"
wait_for noticed || fail "no notice over the view after F12"
[[ $(basename "${saved[0]}") =~ ^plexton-[0-9]{8}-[0-9]{6}\.png$ ]] || fail "picture named $(basename "${saved[0]}")"
grep -qx "Saved screenshot ${saved[0]}" "$log" || fail "the path was not printed: $(grep -i screenshot "$log")"
[ "$(identify -format '%wx%h' "${saved[0]}")" = 760x605 ] || fail "picture of $(identify -format '%wx%h' "${saved[0]}")"
same=$(compare -metric AE -fuzz 10% "${saved[0]}" "$work/gone.png[$view_area]" null: 2>&1 || true)
echo "the saved picture differs from the view on screen in $same pixels"
[ "$same" -lt 100000 ] || fail "the saved picture is not the view"

# F11: full screen and back to the same size and place, Escape likewise.
before=$(geometry)
screen="$(xdpyinfo | awk '/dimensions:/ { print $2 }')+0+0"
geometry_is() { [ "$(geometry)" = "$1" ]; }
xdotool key F11
wait_for geometry_is "$screen" || fail "F11 gave $(geometry)"
echo "window $before, full screen $(geometry)"
# The view, the window's child at +5+5, grows with it; then F12.
view_is_large() {
  xwininfo -tree -id "$window" | grep -oE '[0-9]+x[0-9]+\+5\+5 ' |
    awk -F'[x+]' '{ exit !($1 > 1000 && $2 > 900) }'
}
wait_for view_is_large || fail "the view did not fill the screen: $(xwininfo -tree -id "$window" | grep -E '\+5\+5 ')"
xdotool key F12
wait_for saved_count 2 || fail "F12 in full screen saved $((${#saved[@]} - 1)) pictures"
read -r vw vh < <(identify -format '%w %h\n' "${saved[1]}")
[ "$vw" -gt 1000 ] && [ "$vh" -gt 900 ] || fail "full-screen picture of ${vw}x$vh"
xdotool key F11
wait_for geometry_is "$before" || fail "F11 again gave $(geometry), expected $before"
xdotool key F11
wait_for geometry_is "$screen" || fail "F11 gave $(geometry) the second time"
xdotool key Escape
wait_for geometry_is "$before" || fail "Escape gave $(geometry), expected $before"
kill -0 "$pid" || fail "Escape ended the program"

# The fly camera's keys mean what they did: Space flies forward.
fly_with_space "$log" && flew_forward "$flown_from" "$flown_to" ||
  fail "Space no longer flies forward ($flown_from to $flown_to)"
[ -z "$(alert_windows)" ] || fail "an alert opened"
stop_plexton

# A folder the picture cannot be written to: said on standard error and over
# the view, and the program carries on.
XDG_PICTURES_DIR=/sys start_plexton "$log" ./plexton --speedup 0
xdotool mousemove --window "$window" 400 100 click 1
shot "$work/before-failure.png"
xdotool key F12
wait_for grep -qE '^Cannot save /sys/plexton-[0-9]{8}-[0-9]{6}\.png: ' "$log" ||
  fail "no failure message: $(tail -n 3 "$log")"
failure_shown() {
  shot "$work/failure.png"
  failed=$(changed_pixels "$work/before-failure.png" "$work/failure.png" 500x30+135+540)
  [ "$failed" -gt 500 ]
}
wait_for failure_shown || fail "the failure was not shown over the view"
kill -0 "$pid" || fail "the program ended after a failed screenshot"
echo "PASS"
