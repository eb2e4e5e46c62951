#!/usr/bin/env bash
# The whole town at a fixed time, hour, camera and seed, drawn through the
# real view by plexton-snapshot and compared with the stored pictures: with
# the sun's shadows (town.png), without them (town_no_shadows.png), and on
# an OpenGL without framebuffer objects, where the town is drawn as it is
# without shadows. Remake the references after an intended change of the
# look with:
#   tests/e2e/golden_town.sh BUILD_DIR SOURCE_DIR --update
set -euo pipefail
# Taken as full paths now: the script changes folder before it uses them.
build=$(cd "$1" && pwd)
source_dir=$(cd "$2" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
source "$here/common.sh"
with_shadows="$source_dir/tests/golden/town.png"
without_shadows="$source_dir/tests/golden/town_no_shadows.png"
out=$(mktemp --suffix=.png)
plain=$(mktemp --suffix=.png)
log=$(mktemp)
trap 'rm -f "$out" "$plain" "$log"' EXIT

cd "$build"
snapshot() {
  ./plexton-snapshot --out "$out" --eye 150,90,200 --yaw 0.6435 --pitch 0.3097 \
    --time 4000 --hour 9 --frames 30 --seed 7 "$@" 2>/dev/null >"$log" || fail "plexton-snapshot $* failed"
}

# Both pictures are averaged over 4x4 blocks first, so that an edge that
# moves by one pixel (rasterisation can differ between driver versions)
# counts for little, while a missing, moved or wrongly coloured object
# still stands out.
compare_with() {
  local reference=$1 what=$2
  read -r max mean < <(convert "$reference" "$out" -filter Box -resize 25% -compose difference -composite \
    -format '%[fx:255*max(maxima.r,max(maxima.g,maxima.b))] %[fx:255*mean]\n' info:)
  echo "$what: difference max $max, mean $mean (of 255)"
  # Max 40: a car a few blocks across turning from orange to ground green, or a
  # wall losing its texture, differs by well over 60; noise from edges that
  # shift by a pixel stays under 20 after the averaging.
  # Mean 1.5: a change of shading or texture over the whole town (the sky,
  # the ground, the lighting by the hour, the shadows) moves the mean by
  # several units.
  awk -v m="$max" 'BEGIN { exit !(m <= 40) }' || fail "$what: maximum difference $max over 40"
  awk -v m="$mean" 'BEGIN { exit !(m <= 1.5) }' || fail "$what: mean difference $mean over 1.5"
}

if [ "${3:-}" = "--update" ]; then
  snapshot
  cp "$out" "$with_shadows"
  snapshot --shadows 0
  cp "$out" "$without_shadows"
  echo "updated $with_shadows and $without_shadows"
  exit 0
fi

snapshot
compare_with "$with_shadows" "with shadows"
snapshot --shadows 0
compare_with "$without_shadows" "without shadows"
# The two references differ where the shadows fall, so each check can tell.
read -r apart < <(convert "$with_shadows" "$without_shadows" -filter Box -resize 25% -compose difference -composite \
  -format '%[fx:255*max(maxima.r,max(maxima.g,maxima.b))]\n' info:)
awk -v m="$apart" 'BEGIN { exit !(m > 40) }' || fail "the pictures with and without shadows are alike ($apart)"

# Without framebuffer objects there are no offscreen samples either, so the
# town is compared with the same view drawn here without shadows or samples.
snapshot --shadows 0 --samples 0
cp "$out" "$plain"
MESA_GL_VERSION_OVERRIDE=2.1 MESA_EXTENSION_OVERRIDE="-GL_ARB_framebuffer_object -GL_EXT_framebuffer_object" snapshot
grep -q "^Sun shadows are off: " "$log" || fail "an OpenGL without framebuffer objects did not turn the shadows off"
compare_with "$plain" "without framebuffer objects"
echo "PASS"
