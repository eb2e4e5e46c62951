# Shared by the end-to-end checks: start the real program on the display,
# find its window, drive it with real input, stop it.

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

[ -n "${DISPLAY:-}" ] || fail "needs a display (run through scripts/test)"

# use_work_folder: a scratch folder ($work) with the program's log in it
# ($log). At exit the program is stopped and the folder removed, its
# pictures first copied to $KEEP_SHOTS when that is set.
use_work_folder() {
  work=$(mktemp -d)
  log="$work/out.log"
  trap 'stop_plexton; [ -n "${KEEP_SHOTS:-}" ] && cp "$work"/*.png "$KEEP_SHOTS"/; rm -rf "$work"' EXIT
}

# start_plexton LOG [program [ARG...]]: starts the program in the background; sets pid and window.
start_plexton() {
  local log=$1 program=${2:-./plexton} attempt
  shift $(($# < 2 ? $# : 2))
  window=""
  for attempt in 1 2 3; do
    "$program" "$@" > "$log" 2>&1 &
    pid=$!
    for _ in $(seq 1 200); do
      window=$(xdotool search --name '^Plexton!$' 2>/dev/null | head -n 1 || true)
      [ -n "$window" ] && break 2
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
    kill -0 "$pid" 2>/dev/null && break
    # A busy virtual display now and then refuses a connection; that is the
    # one early end worth another try.
    grep -q "Can't open display" "$log" || fail "the program ended before its window showed: $(cat "$log")"
    echo "the display refused the program on attempt $attempt" >&2
    sleep 0.5
  done
  [ -n "$window" ] || fail "no window titled Plexton!"
  # Let the first frames (and texture loading) happen.
  sleep 2
}

stop_plexton() {
  if [ -n "${pid:-}" ] && kill -0 "$pid" 2>/dev/null; then
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  fi
}

# middle_drag: a middle-button drag over the view, which makes the fly camera print its position.
middle_drag() {
  xdotool mousemove --window "$window" 300 300 mousedown 2
  sleep 0.2
  xdotool mousemove --window "$window" 310 300
  sleep 0.2
  xdotool mouseup 2
  sleep 0.3
}

# last_camera_z LOG: the z of the last printed camera position.
last_camera_z() {
  grep -o 'pos of camera: {[^}]*}' "$1" | tail -n 1 | sed 's/.*{\(.*\)}/\1/' | cut -d, -f3
}

# shot FILE: a screenshot of the main window.
shot() {
  import -window "$window" "$1"
}

# changed_pixels A B WxH+X+Y: how many pixels of a region differ clearly
# between two screenshots.
changed_pixels() {
  compare -metric AE -fuzz 8% "$1[$3]" "$2[$3]" null: 2>&1 || true
}

# mean_colour FILE WxH+X+Y: the region's mean colour as "r g b" on the 0-255 scale.
mean_colour() {
  convert "$1" -crop "$2" +repage -scale 1x1\! -format '%[fx:int(255*r+0.5)] %[fx:int(255*g+0.5)] %[fx:int(255*b+0.5)]\n' info:
}

# alert_windows: the mapped top-level windows other than the main one (the
# program's alert boxes; no window manager runs on the virtual display).
alert_windows() {
  xwininfo -root -children 2>/dev/null | awk '/^ +0x/ && !/"Plexton!"/ { print $1 }' | while read -r id; do
    if xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable'; then echo "$id"; fi
  done
  return 0
}

# check_window_identity DESKTOP_FILE: the window's X class is the one the
# desktop entry names, and it carries the program's icon at every size
# from 16 to 128 pixels (the desktop finds the entry and shows the icon).
check_window_identity() {
  local entry_class classes icons size
  entry_class=$(sed -n 's/^StartupWMClass=//p' "$1")
  [ "$entry_class" = plexton ] || fail "the desktop entry says StartupWMClass=$entry_class"
  classes=$(xprop -id "$window" WM_CLASS)
  [[ $classes == *'= "plexton", '* ]] || fail "the window's class is not plexton: $classes"
  icons=$(xprop -id "$window" _NET_WM_ICON | grep -o 'Icon ([0-9]* x [0-9]*)' | tr '\n' ' ' || true)
  for size in 16 32 48 64 128; do
    [[ $icons == *"Icon ($size x $size)"* ]] || fail "the window has no $size-pixel icon: ${icons:-none}"
  done
}
