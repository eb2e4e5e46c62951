#!/usr/bin/env bash
# A person's own pictures from the outside, on the real window: the shipped
# town copied into a folder with bricks of its own beside it draws them; a
# picture beside a town file is drawn on the house that names it; replaced
# on disk, the new one shows without a save of the town; a misspelt name
# gives its placed message on standard error and over the view while the
# rest of the town draws, and the picture of that name, once it appears,
# shows without a restart.
set -euo pipefail
build=$1
here=$(cd "$(dirname "$0")" && pwd)
source "$here/common.sh"
cd "$build"
use_work_folder

# The shipped town copied, with a brick006.png beside it: the house on the
# left of the view is red where the shipped town's is brick.
mkdir "$work/copy"
cp town.toml "$work/copy/town.toml"
convert -size 16x16 xc:'#e00000' "$work/copy/brick006.png"
start_plexton "$log" ./plexton --shadows 0 --speedup 0 --town "$work/copy/town.toml"
shot "$work/copy.png"
stop_plexton
read -r r g b < <(mean_colour "$work/copy.png" 40x80+15+325)
[ "$r" -gt $((2 * g + 20)) ] && [ "$r" -gt $((2 * b + 20)) ] || fail "the copied town's bricks are not its own ($r $g $b)"
grep -q "^Created texture [0-9]* for brick006.png$" "$log" || fail "no texture made of the bricks beside the town"

# A house right in front of the eye (which starts at [0, 10, 0] looking
# north), its bricks the person's own picture, and a gorilla behind it.
town() {
  printf '[[object]]\nkind = "house"\nat = [0, 5, -40]\npictures = { "brick006.png" = "%s" }\n\n' "$1"
  printf '[[object]]\nkind = "gorilla"\nat = [0, 0, -150]\n'
}
town wall.png > "$work/town.toml"
convert -size 16x16 xc:'#e00000' "$work/wall.png"

start_plexton "$log" ./plexton --shadows 0 --speedup 0 --town "$work/town.toml"
# The house's main wall, and the gorilla's fur above its roof.
wall_area=200x80+305+345
gorilla_area=80x80+335+125
note_area=360x20+205+18

# r g b of the wall in a new shot of the window.
wall_colour() {
  shot "$work/$1"
  mean_colour "$work/$1" "$wall_area"
}
read -r r g b < <(wall_colour red.png)
[ "$r" -gt $((2 * g + 20)) ] && [ "$r" -gt $((2 * b + 20)) ] || fail "the wall is not the red picture beside the town ($r $g $b)"

# The wall's colour $r $g $b is clearly one of them, or (plain) no
# picture's but the house's own bluish grey.
is_blue() { [ "$b" -gt $((2 * r + 20)) ] && [ "$b" -gt $((2 * g + 20)) ]; }
is_green() { [ "$g" -gt $((2 * r + 20)) ] && [ "$g" -gt $((2 * b + 20)) ]; }
is_plain() { [ "$b" -lt $((2 * r)) ]; }

# Polls (a shot every half second, for as long as a loaded machine may
# need) until the wall's colour passes the test; says how long it took.
wait_for_wall() {
  local test=$1 what=$2 start=$SECONDS
  until read -r r g b < <(wall_colour wait.png) && "$test"; do
    [ $((SECONDS - start)) -lt 30 ] || fail "$what ($r $g $b): $(tail -n 3 "$log")"
    sleep 0.5
  done
  echo "$what after about $((SECONDS - start)) s"
}

# Replaced as an editor saves: written beside it, then renamed over it.
convert -size 16x16 xc:'#0000e0' "$work/wall.new.png"
mv "$work/wall.new.png" "$work/wall.png"
wait_for_wall is_blue "the wall shows the blue picture"
grep -q "^Read the picture again for texture [0-9]* from $work/wall.png$" "$log" ||
  fail "no line saying the picture was read again"
cp "$work/wait.png" "$work/blue.png"

# A misspelt name: its place and the folders looked in on standard error,
# the note over the view, the house plain and the gorilla still there.
town wal.png > "$work/town.new"
mv "$work/town.new" "$work/town.toml"
problem="$work/town.toml:4:31: picture \"wal.png\" not found (looked in: $work, $work/pictures, "
start=$SECONDS
until grep -qF -- "$problem" "$log"; do
  [ $((SECONDS - start)) -lt 30 ] || fail "no \"$problem\": $(tail -n 3 "$log")"
  sleep 0.2
done
grep -F -- "$problem" "$log" | awk '{ if (length($0) > 300) exit 1 }' || fail "the message is longer than 300 characters"
wait_for_wall is_plain "the wall is drawn without a picture"
read -r r g b < <(mean_colour "$work/wait.png" "$note_area")
[ "$r" -lt 110 ] && [ "$g" -lt 110 ] || fail "no note stands over the view ($r $g $b)"
fur=$(changed_pixels "$work/blue.png" "$work/wait.png" "$gorilla_area")
[ "$fur" -lt 200 ] || fail "the gorilla behind the house is not drawn as before ($fur pixels changed)"
grep -q "^Read the town again from $work/town.toml: 2 objects$" "$log" || fail "the town with the misspelt name was not shown"

# The picture of that name appears: it is drawn, and the note goes.
convert -size 16x16 xc:'#00c000' "$work/wal.new.png"
mv "$work/wal.new.png" "$work/wal.png"
wait_for_wall is_green "the picture that appeared is drawn"
sleep 0.5
shot "$work/green.png"
[ "$(changed_pixels "$work/blue.png" "$work/green.png" "$note_area")" -lt 100 ] || fail "the note stayed over the view"

kill -0 "$pid" 2>/dev/null || fail "the program ended"
[ -z "$(alert_windows)" ] || fail "an alert opened"
echo "PASS"
