#!/usr/bin/env bash
# The whole town as a person meets it: no alert with the shipped files, every
# texture created once, every shader pair loaded once per class, things
# moving, and the overhead map reached with a real click.
set -euo pipefail
build=$1
here=$(cd "$(dirname "$0")" && pwd)
source "$here/common.sh"
cd "$build"
use_work_folder

# With the samples fixed: the counts of changed pixels below were measured
# on smooth edges, which a software renderer's view would otherwise drop to
# keep within its budget.
start_plexton "$log" ./plexton --samples 4
# The first frame loads what it shows, the second the rest.
all_textures_made() { [ "$(grep -c "^Created texture" "$log")" -ge 16 ]; }
wait_for all_textures_made || fail "only $(grep -c "^Created texture" "$log") textures were made"
[ -z "$(alert_windows)" ] || fail "an alert opened with the shipped files"

for image in brick006.png brick6garagedoor.png roof1.jpg storefrontBM.png storefrontCV.png storeBM.png \
  storeCV.png crossnrm.jpg monkeyFace.jpg powerplant.png asphalt2.png metal003.png ground.png tree4.tga \
  Particle.bmp gorillaClean.tga; do
  count=$(grep -cE "^Created texture [0-9]+ for $image\$" "$log" || true)
  [ "$count" = 1 ] || fail "\"Created texture ... for $image\" printed $count times"
done
grep -q "Couldn't load texture" "$log" && fail "a shipped texture did not load"
for pair in TimeShifted:3 ProcBump:1 BillTrans:2 TranspTexture:1; do
  name=${pair%%:*}
  expected=${pair##*:}
  count=$(grep -cx "$name.vert and $name.frag loaded and linked successfully." "$log" || true)
  [ "$count" = "$expected" ] || fail "$name loaded $count times, expected $expected"
done

# Fly view at the start: sky at the top of the view.
shot "$work/fly.png"
read -r r g b < <(mean_colour "$work/fly.png" 50x20+140+10)
[ "$b" -gt 200 ] && [ "$r" -gt 150 ] || fail "no daytime sky at the top of the fly view ($r $g $b)"

# A real click on Map-35 in the "view" list.
xdotool mousemove --window "$window" 800 16 click 1
map_shown() {
  shot "$work/map1.png"
  read -r r g b < <(mean_colour "$work/map1.png" 50x20+140+10)
  [ "$b" -lt 120 ] && [ "$g" -ge "$r" ]
}
wait_for map_shown || fail "the map does not look down on the ground ($r $g $b)"

# Where the map puts them (window pixels): the shuttling car's lane, the
# bunker's dish, and a box round the whole ring the saucer circles on.
# Pictures are taken half a second apart until each has been seen to move:
# the car and the dish between two pictures in a row, the saucer away from
# where the first picture showed it by more than its own width, so both
# places it stood change (about 3,700 pixels; standing still, its rims
# still flash and the two cars inside the ring still move: under 1,000).
# The car and the dish go back and forth, so one gap may find them where
# they were; a later one does not.
car=0 dish=0 saucer=0
shots=1
moved_on_map() {
  sleep 0.5
  shots=$((shots + 1))
  shot "$work/map$shots.png"
  local previous="$work/map$((shots - 1)).png" latest="$work/map$shots.png" changed
  changed=$(changed_pixels "$previous" "$latest" 160x40+360+160)
  [ "$changed" -gt "$car" ] && car=$changed
  changed=$(changed_pixels "$previous" "$latest" 44x44+330+534)
  [ "$changed" -gt "$dish" ] && dish=$changed
  saucer=$(changed_pixels "$work/map1.png" "$latest" 190x190+318+70)
  [ "$car" -gt 150 ] && [ "$dish" -gt 200 ] && [ "$saucer" -gt 1800 ]
}
wait_for moved_on_map || true
echo "changed pixels over $shots pictures: car $car, dish $dish, saucer $saucer"
[ "$car" -gt 150 ] || fail "the shuttling car did not move"
[ "$dish" -gt 200 ] || fail "the dish did not move"
[ "$saucer" -gt 1800 ] || fail "the saucer did not move"

# "Fly" returns to the fly camera: the sky is back.
xdotool mousemove --window "$window" 885 202 click 1
sky_back() {
  shot "$work/back.png"
  read -r r g b < <(mean_colour "$work/back.png" 50x20+140+10)
  [ "$b" -gt 200 ] && [ "$r" -gt 150 ]
}
wait_for sky_back || fail "\"Fly\" did not bring back the fly view ($r $g $b)"
[ -z "$(alert_windows)" ] || fail "an alert opened"
echo "PASS"
