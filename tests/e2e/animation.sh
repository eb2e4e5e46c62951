#!/usr/bin/env bash
# plexton-snapshot's animated WebP: it decodes with the frame count and
# size asked for, its frames differ as the town moves, the same arguments
# give the same bytes, and an animation without its frame spacing (or a
# spacing for a still picture) is refused.
set -euo pipefail
build=$1
here=$(cd "$(dirname "$0")" && pwd)
source "$here/common.sh"
cd "$build"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

make_animation() {
  ./plexton-snapshot --out "$1" --frames 6 --every 250 --width 380 --eye -40,110,430 --yaw -0.095 --pitch 0.3 \
    --time 1000 --seed 3 > "$work/log" 2>&1 || fail "plexton-snapshot: $(tail -n 3 "$work/log")"
}
make_animation "$work/a.webp"
make_animation "$work/b.webp"
cmp -s "$work/a.webp" "$work/b.webp" || fail "the same arguments gave two different animations"

frames=$(identify "$work/a.webp" | wc -l)
[ "$frames" -eq 6 ] || fail "$frames frames decoded, expected 6"
read -r width height < <(identify -format '%W %H\n' "$work/a.webp" | head -n 1)
[ "$width" = 380 ] && [ "$height" = 302 ] || fail "frames of ${width}x$height, expected 380x302"
convert "$work/a.webp" -coalesce "$work/frame-%d.png"
for k in 1 2 3 4 5; do
  changed=$(compare -metric AE -fuzz 5% "$work/frame-$((k - 1)).png" "$work/frame-$k.png" null: 2>&1 || true)
  echo "frame $k differs from frame $((k - 1)) in $changed pixels"
  [ "$changed" -gt 200 ] || fail "frame $k hardly differs from the one before ($changed pixels)"
done
# Each frame is a whole picture of the town: sky at the top, ground below.
read -r r g b < <(mean_colour "$work/frame-5.png" 40x10+170+5)
[ "$b" -gt 200 ] || fail "no sky at the top of the last frame ($r $g $b)"

for words in "--out $work/c.webp --frames 3" "--out $work/c.png --every 100" "--out $work/c.webp --every 0 --frames 2"; do
  status=0
  # shellcheck disable=SC2086
  ./plexton-snapshot $words > /dev/null 2>&1 || status=$?
  [ "$status" -eq 2 ] || fail "plexton-snapshot $words: status $status, expected 2"
done
echo "PASS"
