#!/usr/bin/env bash
# A closed standard output never ends the program: with its output piped
# into "head -1", it goes on drawing after head has gone, and after it has
# printed more (a middle drag prints the camera's position).
set -euo pipefail
build=$1
here=$(cd "$(dirname "$0")" && pwd)
source "$here/common.sh"
cd "$build"
use_work_folder

mkfifo "$work/pipe"
head -1 < "$work/pipe" > "$work/first-line" &
reader=$!
# Standard error into the same pipe: both are closed once head has gone.
./plexton > "$work/pipe" 2>&1 &
pid=$!
wait "$reader"
echo "head read: $(cat "$work/first-line")"
for _ in $(seq 1 100); do
  window=$(xdotool search --name '^Plexton!$' 2>/dev/null | head -n 1 || true)
  [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || fail "no window"
sleep 2
middle_drag
middle_drag
shot "$work/a.png"
sleep 3
kill -0 "$pid" 2>/dev/null || fail "the program ended once its output was closed"
xdotool keydown Left
sleep 0.3
xdotool keyup Left
sleep 0.5
shot "$work/b.png"
moved=$(changed_pixels "$work/a.png" "$work/b.png" 760x605+5+5)
echo "5 s after the pipe closed: alive, $moved pixels changed by turning"
[ "$moved" -gt 1000 ] || fail "the view stopped drawing"
echo "PASS"
