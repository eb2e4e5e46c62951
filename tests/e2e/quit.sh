#!/usr/bin/env bash
# Ending the program on the real window: Escape never quits, neither from
# the view nor from a control the user tabbed to, and it hides the keys
# table; Ctrl+Q quits with status 0, from the view and from a control.
# (Closing the window: fly_and_close.sh.)
set -euo pipefail
build=$1
here=$(cd "$(dirname "$0")" && pwd)
source "$here/common.sh"
cd "$build"
use_work_folder
# The keys table's dark background, exactly rgb(20, 24, 40): nothing in the
# daylight town has that colour, so counting it tells whether the table is
# up, whatever moves behind it.
table_area=420x300+175+150
table_pixels() {
  convert "$1" -crop "$table_area" +repage -fill white -opaque 'rgb(20,24,40)' \
    -fill black +opaque white -format '%[fx:int(mean*w*h+0.5)]' info:
}

# wait_for_end: sets status to the program's exit status once it ended.
wait_for_end() {
  ended() { ! kill -0 "$pid" 2> /dev/null; }
  wait_for ended || fail "the program is still running"
  status=0
  wait "$pid" || status=$?
  pid=""
}

for from in view control; do
  start_plexton "$log" ./plexton --speedup 0
  # A click in the view gives it the keyboard; Shift+Tab moves on to a
  # control (Tab there switches build mode).
  xdotool mousemove --window "$window" 400 300 click 1
  sleep 0.5
  if [ "$from" = control ]; then
    xdotool key shift+Tab
    sleep 0.3
  fi
  # The keys after Escape are handled after it: once F1 shows the table,
  # the program has been through the Escape and is still there.
  xdotool key Escape
  xdotool key F1
  table_shown() {
    shot "$work/table-$from.png"
    shown=$(table_pixels "$work/table-$from.png")
    [ "$shown" -gt 40000 ]
  }
  wait_for table_shown || fail "F1 after Escape from the $from did not show the keys table ($shown pixels)"
  kill -0 "$pid" 2> /dev/null || fail "Escape from the $from ended the program"
  xdotool key Escape
  table_hidden() {
    shot "$work/hidden-$from.png"
    hidden=$(table_pixels "$work/hidden-$from.png")
    [ "$hidden" -lt 100 ]
  }
  wait_for table_hidden || fail "Escape did not hide the keys table ($hidden pixels)"
  echo "from the $from: table background in $shown pixels with the table up, $hidden after Escape"
  # F1 again after it: the table comes back, so the Escape was handled and
  # did not end the program.
  xdotool key F1
  wait_for table_shown || fail "Escape ended the program, or F1 no longer shows the table"
  kill -0 "$pid" 2> /dev/null || fail "Escape ended the program"

  xdotool key ctrl+q
  wait_for_end
  [ "$status" -eq 0 ] || fail "Ctrl+Q from the $from: exit status $status, expected 0"
done
[ -z "$(alert_windows)" ] || fail "an alert opened"
echo "PASS"
