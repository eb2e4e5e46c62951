#!/usr/bin/env bash
# The whole town at a fixed time, hour, camera and seed, drawn through the
# real view by plexton-snapshot and compared with the stored picture.
# Remake the reference after an intended change of the look with:
#   tests/e2e/golden_town.sh BUILD_DIR SOURCE_DIR --update
set -euo pipefail
build=$1
source_dir=$2
here=$(cd "$(dirname "$0")" && pwd)
source "$here/common.sh"
reference="$source_dir/tests/golden/town.png"
out=$(mktemp --suffix=.png)
trap 'rm -f "$out"' EXIT

cd "$build"
./plexton-snapshot --out "$out" --eye 150,90,200 --yaw 0.6435 --pitch 0.3097 \
  --time 4000 --hour 9 --frames 30 --seed 7 2>/dev/null >/dev/null || fail "plexton-snapshot failed"

if [ "${3:-}" = "--update" ]; then
  cp "$out" "$reference"
  echo "updated $reference"
  exit 0
fi

# Both pictures are averaged over 4x4 blocks first, so that an edge that
# moves by one pixel (rasterisation can differ between driver versions)
# counts for little, while a missing, moved or wrongly coloured object
# still stands out.
read -r max mean < <(convert "$reference" "$out" -filter Box -resize 25% -compose difference -composite \
  -format '%[fx:255*max(maxima.r,max(maxima.g,maxima.b))] %[fx:255*mean]\n' info:)
echo "difference: max $max, mean $mean (of 255)"
# Max 40: a car a few blocks across turning from orange to ground green, or a
# wall losing its texture, differs by well over 60; noise from edges that
# shift by a pixel stays under 20 after the averaging.
# Mean 1.5: a change of shading or texture over the whole town (the sky,
# the ground, the lighting by the hour) moves the mean by several units.
awk -v m="$max" 'BEGIN { exit !(m <= 40) }' || fail "maximum difference $max over 40"
awk -v m="$mean" 'BEGIN { exit !(m <= 1.5) }' || fail "mean difference $mean over 1.5"
echo "PASS"
