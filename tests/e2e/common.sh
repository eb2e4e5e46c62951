# Shared by the end-to-end checks: start the real program on the display,
# find its window, drive it with real input, stop it.

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

[ -n "${DISPLAY:-}" ] || fail "needs a display (run through scripts/test)"

# start_plexton LOG [program]: starts the program in the background; sets pid and window.
start_plexton() {
  local log=$1 program=${2:-./plexton}
  "$program" > "$log" 2>&1 &
  pid=$!
  window=""
  for _ in $(seq 1 200); do
    window=$(xdotool search --name '^Plexton!$' 2>/dev/null | head -n 1 || true)
    [ -n "$window" ] && break
    kill -0 "$pid" 2>/dev/null || fail "the program ended before its window showed: $(cat "$log")"
    sleep 0.1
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
