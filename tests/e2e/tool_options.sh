#!/usr/bin/env bash
# The command lines of plexton-snapshot and plexton-bench as a shell user
# meets them: --help on standard output with status 0, --version, one line
# on standard error naming the option for each bad value (status 2),
# --follow, --ride and --sight (the camera options both tools take) taking
# the panel's own lines and listing them
# for an unknown one, and --out writing the format its name ends in or
# refusing a name it cannot write.
set -euo pipefail
build=$1
here=$(cd "$(dirname "$0")" && pwd)
source "$here/common.sh"
cd "$build"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for tool in plexton-snapshot plexton-bench; do
  status=0
  "./$tool" --help > "$work/stdout" 2> "$work/stderr" || status=$?
  [ "$status" -eq 0 ] || fail "$tool --help: status $status"
  [ ! -s "$work/stderr" ] || fail "$tool --help wrote to standard error: $(cat "$work/stderr")"
  grep -q "^usage: $tool" "$work/stdout" || fail "$tool --help printed no usage: $(head -n 2 "$work/stdout")"
  version=$("./$tool" --version) || fail "$tool --version: status $?"
  [[ $version =~ ^$tool\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "$tool --version printed \"$version\""
done
for option in --out --time --hour --fov --frames --every --width --seed --cull --camera --eye --yaw --pitch --pan \
  --follow --ride --sight --samples --select --hover --help --version; do
  grep -q -- "$option" <(./plexton-snapshot --help) || fail "plexton-snapshot --help does not mention $option"
done
for option in --breakdown --sweep --samples --help --version FRAMES --first-frame --camera --eye --yaw --pitch --pan --follow \
  --ride --sight; do
  grep -q -- "$option" <(./plexton-bench --help) || fail "plexton-bench --help does not mention $option"
done

# Each bad word: status 2, nothing on standard output, one line on standard
# error with what it must say. The lists' lines need the town, so those
# cases run on the display; none of them writes a file.
while IFS='|' read -r words expected; do
  status=0
  # shellcheck disable=SC2086
  eval "./$words" > "$work/stdout" 2> "$work/stderr" || status=$?
  [ "$status" -eq 2 ] || fail "$words: status $status, expected 2"
  [ "$(wc -l < "$work/stderr")" -eq 1 ] || fail "$words: not one line: $(cat "$work/stderr")"
  [ ! -s "$work/stdout" ] || fail "$words wrote to standard output"
  grep -qF -- "$expected" "$work/stderr" || fail "$words said \"$(cat "$work/stderr")\", expected \"$expected\""
done <<CASES
plexton-snapshot --out $work/a.png --hour 25|plexton-snapshot: --hour takes a number from 0 to 24, not "25"
plexton-snapshot --out $work/a.png --fov 0|--fov takes a number from 1 to 180, not "0"
plexton-snapshot --out $work/a.png --frames many|--frames takes a whole number from 1 to 100000, not "many"
plexton-snapshot --out $work/a.png --eye 1,2|--eye takes 3 numbers X,Y,Z, not "1,2"
plexton-snapshot --out $work/a.png --camera side|--camera takes one of fly, map, follow, not "side"
plexton-snapshot --out $work/a.png --shine|cannot use "--shine"
plexton-snapshot --hour 3|--out FILE is needed
plexton-snapshot --out $work/a.jpg|--out cannot write "$work/a.jpg": the name must end in .png or .webp
plexton-snapshot --out $work/a|--out cannot write "$work/a"
plexton-snapshot --out $work/a.png --every 100|--every is for a .webp animation
plexton-snapshot --out $work/a.png --camera follow|--camera follow needs --follow LINE
plexton-snapshot --out $work/a.png --follow Car-32|--follow takes a line of the "view" list (Map-35, saucer-28, car-31, car-32), not "Car-32"
plexton-snapshot --out $work/a.png --ride NoName-32|--ride takes a line of the "view" list (Map-35, saucer-28, car-31, car-32), not "NoName-32"
plexton-snapshot --out $work/a.png --sight gorilla|--sight takes a line of the "sights" list (gorilla-1, power plant-19, bunker-27), not "gorilla"
plexton-snapshot --out $work/a.png --select NoName-2|plexton-snapshot: --select takes an object's line (gorilla-1, house-lot-2, house-lot-6, house-lot-10, terrain-14, bush-15
plexton-snapshot --out $work/a.png --hover car-99|car-33, car-34), not "car-99"
plexton-bench --samples 40|plexton-bench: --samples takes a whole number from 0 to 32, not "40"
plexton-bench 0|the frame count is a whole number from 1 to 1000000, not "0"
plexton-bench --sweep=yes|--sweep takes no value
plexton-bench --fast|cannot use "--fast" (plexton-bench --help lists the options)
plexton-bench --camera side|plexton-bench: --camera takes one of fly, map, follow, not "side"
plexton-bench --ride saucer-28 --sight bunker-27|plexton-bench: --ride and --sight each choose the camera: give one
plexton-bench --ride NoName-32|plexton-bench: --ride takes a line of the "view" list (Map-35, saucer-28, car-31, car-32), not "NoName-32"
CASES
[ -z "$(ls "$work"/a* 2> /dev/null)" ] || fail "a refused command wrote $(ls "$work"/a*)"

# The panel's own lines choose the camera, and the name's ending the format,
# whatever its case.
./plexton-snapshot --out "$work/follow.PNG" --follow car-32 --time 500 > "$work/log" 2>&1 ||
  fail "--follow car-32: $(tail -n 2 "$work/log")"
./plexton-snapshot --out "$work/ride.png" --ride saucer-28 --time 500 > "$work/log" 2>&1 ||
  fail "--ride saucer-28: $(tail -n 2 "$work/log")"
./plexton-snapshot --out "$work/sight.png" --sight "power plant-19" --time 500 > "$work/log" 2>&1 ||
  fail "--sight \"power plant-19\": $(tail -n 2 "$work/log")"
for picture in follow.PNG ride.png sight.png; do
  [ "$(identify -format '%m %wx%h' "$work/$picture")" = "PNG 760x605" ] ||
    fail "$picture is $(identify -format '%m %wx%h' "$work/$picture")"
done
# Three cameras, three different pictures.
for pair in follow.PNG:ride.png ride.png:sight.png follow.PNG:sight.png; do
  differ=$(compare -metric AE -fuzz 8% "$work/${pair%%:*}" "$work/${pair##*:}" null: 2>&1 || true)
  [ "$differ" -gt 100000 ] || fail "${pair%%:*} and ${pair##*:} differ in only $differ pixels"
done

# A name the town file gives is the line the tools take: riding the named
# car is riding car-31, and its number is no line any more.
sed 's/^number = 31$/number = 31\nname = "Main street car"/' town.toml > "$work/named.toml"
./plexton-snapshot --town "$work/named.toml" --out "$work/named.png" --ride "Main street car" --time 500 \
  > "$work/log" 2>&1 || fail "--ride \"Main street car\": $(tail -n 2 "$work/log")"
./plexton-snapshot --out "$work/numbered.png" --ride car-31 --time 500 > "$work/log" 2>&1 ||
  fail "--ride car-31: $(tail -n 2 "$work/log")"
differ=$(compare -metric AE "$work/named.png" "$work/numbered.png" null: 2>&1 || true)
[ "$differ" = 0 ] || fail "riding the named car is not riding car-31 ($differ pixels differ)"
status=0
./plexton-snapshot --town "$work/named.toml" --out "$work/gone.png" --ride car-31 > "$work/log" 2>&1 || status=$?
[ "$status" -eq 2 ] && grep -qF '(Map-35, saucer-28, Main street car, car-32)' "$work/log" ||
  fail "--ride car-31 on the named town: status $status, $(cat "$work/log")"
echo "PASS"
