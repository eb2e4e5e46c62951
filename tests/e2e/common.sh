# Shared by the end-to-end checks: start the real program on the display,
# find its window, drive it with real input, stop it.

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

[ -n "${DISPLAY:-}" ] || fail "needs a display (run through scripts/test)"

# wait_for COMMAND [ARG...]: runs the command every fifth of a second until
# it succeeds. The program's own pace decides how soon; the minute is only a
# give-up for a program that never gets there (then false), so a loaded
# machine is waited for and never measured.
wait_for() {
  local start=$SECONDS
  until "$@"; do
    [ $((SECONDS - start)) -lt 60 ] || return 1
    sleep 0.2
  done
}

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
    for _ in $(seq 1 600); do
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

# last_camera_position LOG: the last printed camera position, "x,y,z".
last_camera_position() {
  grep -o 'pos of camera: {[^}]*}' "$1" | tail -n 1 | sed 's/.*{\(.*\)}/\1/'
}

# camera_position LOG: a middle drag, then the position the fly camera
# printed for it, "x,y,z", once the program has printed it (a busy program
# may take a while); false if it never does.
camera_position() {
  local log=$1 printed
  printed=$(grep -c 'pos of camera' "$log" || true)
  middle_drag
  position_printed() { [ "$(grep -c 'pos of camera' "$log" || true)" -gt "$printed" ]; }
  wait_for position_printed || return 1
  last_camera_position "$log"
}

# fly_with_space LOG: holds Space until a middle drag shows the eye has
# moved, lets it go, and waits until the eye stands again; sets flown_from
# and flown_to to the positions before and after. How far the eye gets
# depends on how soon the program sees the key let go, so that is left to
# the camera's own tests; false if the eye never moved or never stood.
fly_with_space() {
  local log=$1 result=0
  flown_from=$(camera_position "$log") || return 1
  xdotool keydown space
  eye_left() {
    local now
    now=$(camera_position "$log") && [ "$now" != "$flown_from" ]
  }
  wait_for eye_left || result=1
  xdotool keyup space
  flown_to=""
  eye_stands() {
    local before=$flown_to
    flown_to=$(camera_position "$log") && [ "$flown_to" = "$before" ]
  }
  wait_for eye_stands || result=1
  return $result
}

# flew_forward FROM TO: TO lies ahead of FROM along -Z (the start's line of
# sight), at the same x and height.
flew_forward() {
  awk -v a="$1" -v b="$2" 'BEGIN { split(a, p, ","); split(b, q, ",");
    exit !(q[1] == p[1] && q[2] == p[2] && q[3] < p[3] - 1) }'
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

# turn_left_until_changed BEFORE AFTER LEAST: holds the Left arrow, turning
# the fly camera, until a picture of the window (AFTER) differs from BEFORE
# in more than LEAST pixels of the view, and lets it go; sets turned to
# that number. False if the view never changes so.
turn_left_until_changed() {
  local result=0
  xdotool keydown Left
  view_turned() {
    shot "$2"
    turned=$(changed_pixels "$1" "$2" 760x605+5+5)
    [ "$turned" -gt "$3" ]
  }
  wait_for view_turned "$@" || result=1
  xdotool keyup Left
  return $result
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

# wait_for_log TEXT [TIMES]: until the program's log holds TEXT on TIMES
# lines (one by default), at most 20 s.
wait_for_log() {
  for _ in $(seq 1 200); do
    [ "$(grep -cF -- "$1" "$log" || true)" -ge "${2:-1}" ] && return 0
    sleep 0.1
  done
  fail "the program never said \"$1\" (${2:-1} times); it said: $(grep -v 'texture\|MipMap\|linked' "$log" | tail -n 5)"
}

# at_view X Y: the main window's point for a point of the view, which
# stands at 5, 5.
at_view() { echo $(($1 + 5)) $(($2 + 5)); }
