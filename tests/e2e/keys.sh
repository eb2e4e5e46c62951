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
pictures() { find "$work/pictures" -name 'plexton-*.png' | sort; }

# The clock stands still: only what the keys do changes the picture.
XDG_PICTURES_DIR="$work/pictures" start_plexton "$log" ./plexton --speedup 0
shot "$work/start.png"
xdotool mousemove --window "$window" 400 100 click 1
sleep 7
shot "$work/later.png"
hint=$(changed_pixels "$work/start.png" "$work/later.png" "$hint_area")
echo "the hint's corner changed in $hint pixels when the hint went away"
[ "$hint" -gt 150 ] || fail "no \"F1: keys\" hint in the corner at the start"

# F1 shows the table over the view and hides it again.
xdotool key F1
sleep 1
shot "$work/table.png"
xdotool key F1
sleep 1
shot "$work/gone.png"
shown=$(changed_pixels "$work/later.png" "$work/table.png" "$table_area")
back=$(changed_pixels "$work/later.png" "$work/gone.png" "$table_area")
echo "pixels changed under the table: $shown shown, $back after hiding it"
[ "$shown" -gt 30000 ] || fail "F1 did not show the keys table ($shown pixels)"
[ "$back" -lt 3000 ] || fail "F1 again did not hide the table ($back pixels still differ)"

# F12 saves the view as it is drawn.
xdotool key F12
sleep 1.5
shot "$work/notice.png"
mapfile -t saved < <(pictures)
[ "${#saved[@]}" -eq 1 ] || fail "F12 saved ${#saved[@]} pictures"
[[ $(basename "${saved[0]}") =~ ^plexton-[0-9]{8}-[0-9]{6}\.png$ ]] || fail "picture named $(basename "${saved[0]}")"
grep -qx "Saved screenshot ${saved[0]}" "$log" || fail "the path was not printed: $(grep -i screenshot "$log")"
[ "$(identify -format '%wx%h' "${saved[0]}")" = 760x605 ] || fail "picture of $(identify -format '%wx%h' "${saved[0]}")"
same=$(compare -metric AE -fuzz 10% "${saved[0]}" "$work/gone.png[$view_area]" null: 2>&1 || true)
echo "the saved picture differs from the view on screen in $same pixels"
[ "$same" -lt 100000 ] || fail "the saved picture is not the view"
noticed=$(changed_pixels "$work/gone.png" "$work/notice.png" 500x30+135+540)
[ "$noticed" -gt 500 ] || fail "no notice over the view after F12"

# F11: full screen and back to the same size and place, Escape likewise.
before=$(geometry)
xdotool key F11
sleep 1.5
full=$(geometry)
echo "window $before, full screen $full"
[ "$full" = "$(xdpyinfo | awk '/dimensions:/ { print $2 }')+0+0" ] || fail "F11 gave $full"
xdotool key F12
sleep 1.5
mapfile -t saved < <(pictures)
[ "${#saved[@]}" -eq 2 ] || fail "F12 in full screen saved $((${#saved[@]} - 1)) pictures"
read -r vw vh < <(identify -format '%w %h\n' "${saved[1]}")
[ "$vw" -gt 1000 ] && [ "$vh" -gt 900 ] || fail "full-screen picture of ${vw}x$vh"
xdotool key F11
sleep 1.5
[ "$(geometry)" = "$before" ] || fail "F11 again gave $(geometry), expected $before"
xdotool key F11
sleep 1.5
xdotool key Escape
sleep 1.5
[ "$(geometry)" = "$before" ] || fail "Escape gave $(geometry), expected $before"
kill -0 "$pid" || fail "Escape ended the program"

# The fly camera's keys mean what they did: Space flies forward.
middle_drag
start_z=$(last_camera_z "$log")
xdotool keydown space
sleep 1
xdotool keyup space
sleep 0.3
middle_drag
end_z=$(last_camera_z "$log")
awk -v a="$start_z" -v b="$end_z" 'BEGIN { exit !(a - b > 50) }' || fail "Space no longer flies forward ($start_z to $end_z)"
[ -z "$(alert_windows)" ] || fail "an alert opened"
stop_plexton

# A folder the picture cannot be written to: said on standard error and over
# the view, and the program carries on.
XDG_PICTURES_DIR=/sys start_plexton "$log"
xdotool mousemove --window "$window" 400 100 click 1
sleep 6.5
shot "$work/before-failure.png"
xdotool key F12
sleep 1.5
shot "$work/failure.png"
grep -qE '^Cannot save /sys/plexton-[0-9]{8}-[0-9]{6}\.png: ' "$log" || fail "no failure message: $(tail -n 3 "$log")"
failed=$(changed_pixels "$work/before-failure.png" "$work/failure.png" 500x30+135+540)
[ "$failed" -gt 500 ] || fail "the failure was not shown over the view"
kill -0 "$pid" || fail "the program ended after a failed screenshot"
echo "PASS"
