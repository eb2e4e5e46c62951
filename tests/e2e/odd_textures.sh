#!/usr/bin/env bash
# Textures that are not what they should be: a FIFO, a link to /dev/zero, a
# directory, a zero-byte file and random bytes where pictures belong, and an
# RGBA PNG. The program neither hangs nor floods: the first frame is drawn
# within 5 s, each failed file is reported in at most two lines over 10 s,
# and the RGBA PNG becomes a texture.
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
# The first frame: the view shows more than one flat colour.
drawn=""
while awk -v s="$started" -v n="$(date +%s.%N)" 'BEGIN { exit !(n - s < 5) }'; do
  shot "$work/first.png"
  spread=$(convert "$work/first.png" -crop 700x550+20+20 +repage -format "%[fx:standard_deviation]" info:)
  if awk -v s="$spread" 'BEGIN { exit !(s > 0.05) }'; then drawn=yes; break; fi
  sleep 0.2
done
[ -n "$drawn" ] || fail "no frame drawn within 5 s"
echo "first frame drawn $(awk -v s="$started" -v n="$(date +%s.%N)" 'BEGIN { printf "%.1f", n - s }') s after the start"

sleep 8
kill -0 "$pid" 2>/dev/null || fail "the program ended"
for name in $failed; do
  lines=$(grep -c -- "$name" "$log" || true)
  echo "$name: $lines line(s) in 10 s"
  [ "$lines" -ge 1 ] || fail "$name was not reported"
  [ "$lines" -le 2 ] || fail "$name was reported in $lines lines: $(grep -- "$name" "$log" | head -5)"
done
grep -q "^Created texture [0-9]* for asphalt2.png$" "$log" || fail "the RGBA PNG did not become a texture"
echo "all lines in 10 s: $(wc -l < "$log")"
echo "PASS"
