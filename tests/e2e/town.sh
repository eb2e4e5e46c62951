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
sleep 2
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
sleep 1.5
shot "$work/map1.png"
sleep 0.75
shot "$work/map2.png"
sleep 0.75
shot "$work/map3.png"
read -r r g b < <(mean_colour "$work/map1.png" 50x20+140+10)
[ "$b" -lt 120 ] && [ "$g" -ge "$r" ] || fail "the map does not look down on the ground ($r $g $b)"

# most_changed REGION: the larger change of the region between the first and
# second shot and between the second and third. The car and the dish go back
# and forth: across one turn the two ends of a gap can find them in the same
# place, never across both gaps.
most_changed() {
  local a b
  a=$(changed_pixels "$work/map1.png" "$work/map2.png" "$1")
  b=$(changed_pixels "$work/map2.png" "$work/map3.png" "$1")
  echo $((a > b ? a : b))
}
# Where the map puts them (window pixels): the shuttling car's lane, the
# bunker's dish, and a box round the whole ring the saucer circles on. In the
# 1.5 s from the first shot to the last the saucer moves on by more than its
# own width, so both places it stood change: about 3,700 pixels. Standing
# still, its rims still flash and the two cars inside the ring still move:
# under 1,000.
car=$(most_changed 160x40+360+160)
dish=$(most_changed 44x44+330+534)
saucer=$(changed_pixels "$work/map1.png" "$work/map3.png" 190x190+318+70)
echo "changed pixels: car $car, dish $dish, saucer $saucer"
[ "$car" -gt 150 ] || fail "the shuttling car did not move"
[ "$dish" -gt 200 ] || fail "the dish did not move"
[ "$saucer" -gt 1800 ] || fail "the saucer did not move"

# "Fly" returns to the fly camera: the sky is back.
xdotool mousemove --window "$window" 885 202 click 1
sleep 1
shot "$work/back.png"
read -r r g b < <(mean_colour "$work/back.png" 50x20+140+10)
[ "$b" -gt 200 ] && [ "$r" -gt 150 ] || fail "\"Fly\" did not bring back the fly view ($r $g $b)"
[ -z "$(alert_windows)" ] || fail "an alert opened"
echo "PASS"
