#!/usr/bin/env bash
# Textures that are not what they should be: a FIFO, a link to /dev/zero, a
# directory, a zero-byte file and random bytes where pictures belong, and an
# RGBA PNG. The program neither hangs nor floods: the first frame is drawn
# (how soon is printed), each failed file is reported, and in at most two
# lines over the seconds after, and the RGBA PNG becomes a texture.
set -euo pipefail
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
source "$here/common.sh"
use_work_folder

# A copy of the program with its data beside it: the town's own pictures,
# some of them replaced.
bin="$work/bin"
mkdir -p "$bin/Textures" "$work/empty"
cp "$build/plexton" "$bin/"
ln -s "$build/Shaders" "$bin/Shaders"
ln -s "$build/town.toml" "$bin/town.toml"
for folder in signs Textures Objects; do
  mkdir "$bin/Textures/$folder"
  for file in "$build/Textures/$folder"/*; do ln -s "$file" "$bin/Textures/$folder/"; done
done
pictures="$bin/Textures/Textures"
rm "$pictures"/{brick006.png,roof1.jpg,ground.png,metal003.png,powerplant.png,asphalt2.png}
mkfifo "$pictures/brick006.png"
ln -s /dev/zero "$pictures/roof1.jpg"
mkdir "$pictures/ground.png"
: > "$pictures/metal003.png"
head -c 20000 /dev/urandom > "$pictures/powerplant.png"
convert -size 64x64 xc:'rgba(200,100,50,0.5)' PNG32:"$pictures/asphalt2.png"
failed="brick006.png roof1.jpg ground.png metal003.png powerplant.png"

cd "$work/empty"
started=$(date +%s.%N)
start_plexton "$log" "$bin/plexton"
# The first frame: the view shows more than one flat colour. A program that
# hangs on a FIFO never gets there.
drawn() {
  shot "$work/first.png"
  spread=$(convert "$work/first.png" -crop 700x550+20+20 +repage -format "%[fx:standard_deviation]" info:)
  awk -v s="$spread" 'BEGIN { exit !(s > 0.05) }'
}
wait_for drawn || fail "no frame drawn"
echo "first frame drawn $(awk -v s="$started" -v n="$(date +%s.%N)" 'BEGIN { printf "%.1f", n - s }') s after the start"

# Every picture is looked for by the second frame; then some seconds of
# frames for any report repeated on every one.
all_reported() {
  local name
  for name in $failed; do grep -q -- "$name" "$log" || return 1; done
  grep -q "^Created texture [0-9]* for asphalt2.png$" "$log"
}
wait_for all_reported || fail "not every picture was looked for: $(cat "$log")"
sleep 5
kill -0 "$pid" 2>/dev/null || fail "the program ended"
for name in $failed; do
  lines=$(grep -c -- "$name" "$log" || true)
  echo "$name: $lines line(s)"
  [ "$lines" -ge 1 ] || fail "$name was not reported"
  [ "$lines" -le 2 ] || fail "$name was reported in $lines lines: $(grep -- "$name" "$log" | head -5)"
done
grep -q "^Created texture [0-9]* for asphalt2.png$" "$log" || fail "the RGBA PNG did not become a texture"
echo "all lines: $(wc -l < "$log")"
echo "PASS"
