#!/usr/bin/env bash
# A small file cannot ask for huge work: a town that would draw more than a
# town may in a frame is refused at start, with its place and status 2,
# before any window, by the program and both tools; 2000 bunkers, within
# it, are drawn.
set -euo pipefail
build=$1
source_dir=$2
here=$(cd "$(dirname "$0")" && pwd)
source "$here/common.sh"
cd "$build"
use_work_folder
corpus="$source_dir/fuzz/corpus/town"
message="too many vertices to draw in a frame: a town draws at most 6000000 (copies counted)"

for case in "error-vertices-rockets-on-long-tracks.toml:4:10" "error-vertices-saucers-on-hoops.toml:5:10" \
  "error-vertices-bush-past-the-others.toml:2083:1"; do
  file="$corpus/${case%%:*}"
  expected="$file:${case#*:}: $message"
  status=0
  ./plexton --town "$file" > "$work/stdout" 2> "$work/stderr" &
  pid=$!
  while kill -0 "$pid" 2>/dev/null; do
    [ -z "$(xdotool search --name '^Plexton!$' 2>/dev/null || true)" ] || fail "a window opened for $file"
    sleep 0.05
  done
  wait "$pid" || status=$?
  [ "$status" -eq 2 ] || fail "plexton --town $file: status $status, expected 2"
  [ "$(head -n 1 "$work/stderr")" = "$expected" ] || fail "plexton said \"$(head -n 1 "$work/stderr")\""
  for tool in "./plexton-snapshot --out $work/never.png" "./plexton-bench 3"; do
    status=0
    # shellcheck disable=SC2086
    $tool --town "$file" > "$work/stdout" 2> "$work/stderr" || status=$?
    [ "$status" -eq 2 ] || fail "$tool --town $file: status $status, expected 2"
    [ "$(head -n 1 "$work/stderr")" = "$expected" ] || fail "$tool said \"$(head -n 1 "$work/stderr")\""
  done
  [ ! -e "$work/never.png" ] || fail "plexton-snapshot drew $file"
done

# 2000 bunkers seen whole from the map: drawn, and the map full of them
# where the shipped town shows mostly ground.
./plexton-snapshot --camera map --town "$corpus/good-bunkers-at-the-object-cap.toml" --out "$work/bunkers.png" \
  > /dev/null 2>&1 || fail "plexton-snapshot of 2000 bunkers failed"
./plexton-snapshot --camera map --out "$work/shipped.png" > /dev/null 2>&1 || fail "snapshot of the shipped town failed"
differs=$(changed_pixels "$work/bunkers.png" "$work/shipped.png" 760x605+0+0)
[ "$differs" -gt 200000 ] || fail "the bunkers do not fill the map ($differs pixels differ)"
echo "PASS"
