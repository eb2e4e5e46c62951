#!/usr/bin/env bash
# A town file whose read hangs, on the real window: the town file is a link,
# and it is pointed at a file on a small FUSE file system made here whose
# reads take ten seconds and more (slow_town_fs). While that read is stuck
# the window answers F3, says "reading …" over the view, and Ctrl+Q ends
# the program at once with status 0, the read cut short. Skipped (status 77) where FUSE cannot
# be had, as in a bare chroot.
set -euo pipefail
build=$1
here=$(cd "$(dirname "$0")" && pwd)
source "$here/common.sh"
cd "$build"

skip() {
  echo "SKIP: $*"
  exit 77
}
[ -x "$build/tests/slow_town_fs" ] || skip "slow_town_fs was not built (pkg-config found no fuse3)"
[ -c /dev/fuse ] || skip "no /dev/fuse"
command -v fusermount3 > /dev/null || skip "no fusermount3"

use_work_folder
mnt="$work/mnt"
hold="$work/hold"
fs_pid=""
finish() {
  rm -f "$hold"
  if [ -n "$fs_pid" ]; then
    fusermount3 -u -z "$mnt" 2> /dev/null || true
    kill "$fs_pid" 2> /dev/null || true
    wait "$fs_pid" 2> /dev/null || true
  fi
  stop_plexton
  if [ -n "${KEEP_SHOTS:-}" ]; then cp "$work"/*.png "$KEEP_SHOTS"/ || true; fi
  rm -rf "$work"
}
trap finish EXIT

# The slow file: a town of one gorilla. Its reads last while $hold exists.
mkdir "$mnt" "$work/marks"
printf '[[object]]\nkind = "gorilla"\nat = [0, 0, -60]\n' > "$work/slow.toml"
touch "$hold"
"$build/tests/slow_town_fs" "$work/slow.toml" "$hold" "$work/marks" "$mnt" 2> "$work/fs.log" &
fs_pid=$!
for _ in $(seq 1 100); do
  [ -f "$mnt/town.toml" ] && break
  kill -0 "$fs_pid" 2> /dev/null || skip "the FUSE file system could not be mounted: $(cat "$work/fs.log")"
  sleep 0.1
done
[ -f "$mnt/town.toml" ] || skip "the FUSE file system did not come up: $(cat "$work/fs.log")"

# The town file starts as a link to the shipped town.
cp town.toml "$work/first.toml"
ln -s "$work/first.toml" "$work/town.toml"
start_plexton "$log" ./plexton --speedup 0 --samples 0 --shadows 0 --town "$work/town.toml"
# The view takes the keyboard.
xdotool mousemove --window "$window" 400 300 click 1
sleep 1

# The note boxes' dark background, exactly rgb(20, 24, 40), which nothing in
# the daylight town has: the figures box in the view's upper left corner,
# "reading …" in its upper right.
figures_area=300x60+20+20
reading_area=90x20+670+52
dark_pixels() {
  convert "$1" -crop "$2" +repage -fill white -opaque 'rgb(20,24,40)' \
    -fill black +opaque white -format '%[fx:int(mean*w*h+0.5)]' info:
}
shot "$work/before.png"
[ "$(dark_pixels "$work/before.png" "$figures_area")" -lt 100 ] || fail "a figures box before F3"
[ "$(dark_pixels "$work/before.png" "$reading_area")" -lt 100 ] || fail "\"reading …\" before any read"

# The link pointed at the slow file, as an editor saves: made beside it and
# renamed over it.
ln -s "$mnt/town.toml" "$work/link.new"
mv -T "$work/link.new" "$work/town.toml"
for _ in $(seq 1 200); do
  [ -e "$work/marks/read-started" ] && break
  sleep 0.1
done
[ -e "$work/marks/read-started" ] || fail "the program never read the slow file"

# Until the region of a fresh shot holds the dark box, or ten seconds have
# gone; prints the milliseconds it took.
wait_for_box() {
  local area=$1 name=$2 start now
  start=$(date +%s%N)
  for _ in $(seq 1 100); do
    shot "$work/$name.png"
    if [ "$(dark_pixels "$work/$name.png" "$area")" -gt 800 ]; then
      now=$(date +%s%N)
      echo $(((now - start) / 1000000))
      return 0
    fi
    sleep 0.1
  done
  return 1
}

xdotool key F3
answered=$(wait_for_box "$figures_area" figures) || fail "F3 showed no figures while the read hung"
echo "F3 answered in $answered ms while the town file's read hung"
reading=$(wait_for_box "$reading_area" reading) || fail "no \"reading …\" over the view while the read hung"
echo "\"reading …\" showed $reading ms after the figures"
[ ! -e "$work/marks/read-ended" ] || fail "the read ended before the checks were made"
if grep -q "Read the town again" "$log"; then fail "the slow town was shown, so its read did not hang"; fi

xdotool key ctrl+q
for _ in $(seq 1 100); do
  kill -0 "$pid" 2> /dev/null || break
  sleep 0.1
done
kill -0 "$pid" 2> /dev/null && fail "Ctrl+Q did not end the program while the read hung"
status=0
wait "$pid" || status=$?
pid=""
[ "$status" -eq 0 ] || fail "Ctrl+Q: exit status $status, expected 0 ($(tail -n 3 "$log"))"
# The program ended inside the read: the read was cut short by its end.
[ ! -e "$work/marks/read-ended" ] || fail "the read ended before the program did"
[ -e "$work/marks/read-interrupted" ] || fail "the program ended but its read was never interrupted"
echo "PASS"
