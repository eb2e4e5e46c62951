#!/usr/bin/env bash
# The command line of the real program: --help and --version, a one-line
# message and status 2 for each bad option, --hour and --fov starting the
# sliders there (the window's view matches a picture drawn with those
# values, not one drawn with the defaults), and the toolkit's own -display
# and -geometry still working beside them.
set -euo pipefail
build=$1
here=$(cd "$(dirname "$0")" && pwd)
source "$here/common.sh"
cd "$build"
use_work_folder

./plexton --help > "$work/help.txt" || fail "--help ended with status $?"
for option in --hour --speedup --fov --fullscreen --help --version -display -geometry; do
  grep -q -- "$option" "$work/help.txt" || fail "--help does not mention $option"
done
version=$(./plexton --version) || fail "--version ended with status $?"
[[ $version =~ ^plexton\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "--version printed \"$version\""

# Each bad word: status 2 and one line on standard error naming the option
# and what it takes.
while IFS='|' read -r words expected; do
  status=0
  # shellcheck disable=SC2086
  ./plexton $words > "$work/stdout" 2> "$work/stderr" || status=$?
  [ "$status" -eq 2 ] || fail "plexton $words: status $status, expected 2"
  [ "$(wc -l < "$work/stderr")" -eq 1 ] || fail "plexton $words: not one line: $(cat "$work/stderr")"
  [ ! -s "$work/stdout" ] || fail "plexton $words wrote to standard output"
  grep -qF -- "$expected" "$work/stderr" || fail "plexton $words said \"$(cat "$work/stderr")\", expected \"$expected\""
done <<'CASES'
--hour 25|--hour takes a whole number from 0 to 24
--hour -1|--hour takes a whole number from 0 to 24
--hour 7.5|--hour takes a whole number from 0 to 24
--hour nine|--hour takes a whole number from 0 to 24
--hour|--hour takes a whole number from 0 to 24
--speedup 4|--speedup takes a number from 0 to 3
--speedup=x|--speedup takes a number from 0 to 3
--fov 0|--fov takes a number from 1 to 180
--fov 181|--fov takes a number from 1 to 180
--fov nan|--fov takes a number from 1 to 180
--fov 30 --hour 99|--hour takes a whole number from 0 to 24
--frobnicate|"--frobnicate"
town.png|"town.png"
-geometry|"-geometry"
CASES

# The sliders start where the options say: the view is drawn at night with
# a narrow field of view. Compared with pictures of the same place drawn with
# and without the narrow view; speed-up 0 holds the town at its start, so
# the window shows simulated time 0 however long the machine takes.
./plexton-snapshot --out "$work/narrow.png" --hour 21 --fov 30 --frames 5 > /dev/null 2>&1
./plexton-snapshot --out "$work/wide.png" --hour 21 --fov 45 --frames 5 > /dev/null 2>&1
start_plexton "$log" ./plexton --hour 21 --fov 30 --speedup 0
# Once the view has drawn the whole town (its pictures all loaded).
like_narrow() {
  shot "$work/window.png"
  convert "$work/window.png" -crop 760x605+5+5 +repage "$work/view.png"
  near=$(compare -metric AE -fuzz 8% "$work/view.png" "$work/narrow.png" null: 2>&1 || true)
  [ "$near" -lt 20000 ]
}
wait_for like_narrow || fail "the view does not look like hour 21 at field of view 30 ($near pixels differ)"
stop_plexton
far=$(compare -metric AE -fuzz 8% "$work/view.png" "$work/wide.png" null: 2>&1 || true)
echo "pixels unlike the picture at field of view 30: $near; at 45: $far"
[ "$far" -gt $((near * 3)) ] || fail "the view is no nearer field of view 30 than 45 ($near against $far)"
read -r r g b < <(mean_colour "$work/window.png" 50x20+140+10)
[ "$b" -lt 80 ] || fail "no night sky at hour 21 ($r $g $b)"

# The toolkit's options beside ours: the display named on the command line
# and the window's size and place from -geometry.
display=$DISPLAY
start_plexton "$log" env -u DISPLAY ./plexton -display "$display" -geometry 640x480+30+40 --speedup 2
read -r width height < <(xwininfo -id "$window" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w, h }')
[ "$width" = 640 ] && [ "$height" = 480 ] || fail "-geometry 640x480 gave ${width}x$height"
read -r x y < <(xwininfo -id "$window" | awk '/Absolute upper-left X:/ { x = $4 } /Absolute upper-left Y:/ { y = $4 } END { print x, y }')
[ "$x" = 30 ] && [ "$y" = 40 ] || fail "-geometry +30+40 placed the window at $x,$y"
[ -z "$(alert_windows)" ] || fail "an alert opened"
echo "PASS"
