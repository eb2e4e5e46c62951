#!/usr/bin/env bash
# The town file from the outside: a bad file at start gives its message
# (FILE:LINE:COLUMN) and status 2 before any window, from the program and
# from both tools; a good one given with --town is the town drawn; and on
# the real window, saving the file shows the new town (how soon is printed),
# a wrong save is shown over the view while the last good town goes on
# moving, and a good save takes the note away.
set -euo pipefail
build=$1
here=$(cd "$(dirname "$0")" && pwd)
source "$here/common.sh"
cd "$build"
use_work_folder

printf '[[object]]\nkind = "car"\nat = [0, 5, -40]\nsped = 3\n' > "$work/bad.toml"
expected="$work/bad.toml:4:1: unknown key \"sped\" in a car"

# The program: the message, status 2, and no window at any moment.
status=0
./plexton --town "$work/bad.toml" > "$work/stdout" 2> "$work/stderr" &
pid=$!
while kill -0 "$pid" 2>/dev/null; do
  [ -z "$(xdotool search --name '^Plexton!$' 2>/dev/null || true)" ] || fail "a window opened for a bad town file"
  sleep 0.05
done
wait "$pid" || status=$?
[ "$status" -eq 2 ] || fail "plexton --town bad.toml: status $status, expected 2"
head -n 1 "$work/stderr" | grep -qF -- "$expected" || fail "plexton said \"$(cat "$work/stderr")\""

for tool in "./plexton-snapshot --out $work/never.png" "./plexton-bench 3"; do
  status=0
  # shellcheck disable=SC2086
  $tool --town "$work/bad.toml" > "$work/stdout" 2> "$work/stderr" || status=$?
  [ "$status" -eq 2 ] || fail "$tool --town bad.toml: status $status, expected 2"
  head -n 1 "$work/stderr" | grep -qF -- "$expected" || fail "$tool said \"$(cat "$work/stderr")\""
done
[ ! -e "$work/never.png" ] || fail "plexton-snapshot drew a bad town"

# A town of one gorilla right in front of the eye: its picture covers the
# view (a leg left of the middle), where the shipped town shows the houses.
printf '[[object]]\nkind = "gorilla"\nat = [0, 0, -60]\nwidth = 80\nheight = 80\n' > "$work/ape.toml"
./plexton-snapshot --town "$work/ape.toml" --out "$work/ape.png" > /dev/null 2>&1 || fail "snapshot of a good town failed"
./plexton-snapshot --out "$work/shipped.png" > /dev/null 2>&1 || fail "snapshot of the shipped town failed"
read -r r g b < <(mean_colour "$work/ape.png" 40x40+230+150)
[ "$r" -lt 90 ] && [ "$g" -lt 90 ] || fail "no dark gorilla leg in its town ($r $g $b)"
differs=$(changed_pixels "$work/ape.png" "$work/shipped.png" 760x605+0+0)
[ "$differs" -gt 50000 ] || fail "--town drew the shipped town ($differs pixels differ)"

view_area=760x605+5+5
# Saved as many editors do: written beside it, then renamed over it.
save_town() {
  cat > "$work/town.new"
  mv "$work/town.new" "$work/town.toml"
}

cp town.toml "$work/town.toml"
# Without the sun's shadows: the flying saucer's shadow crosses the view.
start_plexton "$log" ./plexton --shadows 0 --town "$work/town.toml"
# The fly view stands still once the shuttling car has left it and the
# first hint is gone.
stands_still() {
  shot "$work/still-a.png"
  sleep 1
  shot "$work/still-b.png"
  still=$(changed_pixels "$work/still-a.png" "$work/still-b.png" "$view_area")
  [ "$still" -lt 5000 ]
}
wait_for stands_still || fail "the fly view does not stand still ($still pixels changed)"

# A house lot right in front of the eye: its house fills the lower middle.
# The window is pictured every tenth of a second for two seconds from the
# save (a quick grab; the comparing comes after), so the figure printed says
# how soon the house showed; on a machine too busy for that, the house is
# waited for.
{ cat town.toml; printf '\n[[object]]\nkind = "house-lot"\nat = [0, 0, 15]\n'; } | save_town
saved_at=$SECONDS
mkdir "$work/grabs"
"$build/tests/grab_window" "$window" "$work/grabs" 2000 100
first=""
for grab in "$work"/grabs/*.ppm; do
  convert "$grab" "$work/grab.png"
  if [ "$(changed_pixels "$work/still-b.png" "$work/grab.png" "$view_area")" -gt 50000 ]; then
    first=$(basename "$grab" .ppm)
    cp "$work/grab.png" "$work/house.png"
    break
  fi
done
house_shows() {
  shot "$work/house.png"
  [ "$(changed_pixels "$work/still-b.png" "$work/house.png" "$view_area")" -gt 50000 ]
}
if [ -n "$first" ]; then
  echo "the new house showed $((10#$first)) ms after the save"
else
  wait_for house_shows || fail "the new house did not show after the save"
  echo "the new house showed $((SECONDS - saved_at)) s after the save"
fi
grep -q "^Read the town again from $work/town.toml: 26 objects$" "$log" || fail "no line saying the town was read again"

# Riding the saucer, whose line stayed: the view leaves the house and the
# ground below moves. Moving is told from standing still, which changes no
# pixel: however far the saucer got between two pictures, any motion of
# the ground changes tens of thousands.
xdotool mousemove --window "$window" 800 30 click 1
riding() {
  shot "$work/ride-a.png"
  [ "$(changed_pixels "$work/house.png" "$work/ride-a.png" "$view_area")" -gt 100000 ]
}
wait_for riding || fail "the saucer's line did not ride the saucer"
# moves A B REGION: two pictures of the window a moment apart differ by
# more than standing still does, in REGION.
moves() {
  shot "$work/$1"
  sleep 0.5
  shot "$work/$2"
  moving=$(changed_pixels "$work/$1" "$work/$2" "$3")
  [ "$moving" -gt 20000 ]
}
wait_for moves ride-a.png ride-b.png "$view_area" || fail "riding the saucer did not move the picture ($moving pixels)"

# A wrong save: the message on standard error, the note over the top of the
# view (dark, and the same in two shots), and the last good town behind it:
# not read again, and still moving.
{ cat town.toml; printf '\n[[object]]\nkind = "house-lot"\nat = [0, 0, 15]\ncolour = 3\n'; } | save_town
problem="$work/town.toml:$(($(wc -l < town.toml) + 5)):1: unknown key \"colour\" in a house-lot"
wait_for grep -qF -- "$problem" "$log" || fail "no \"$problem\" after the wrong save"
note_area=360x20+205+18
note_shows() {
  moves bad-a.png bad-b.png "$view_area" || return 1
  read -r r g b < <(mean_colour "$work/bad-a.png" "$note_area")
  [ "$r" -lt 110 ] && [ "$g" -lt 110 ] && [ "$(changed_pixels "$work/bad-a.png" "$work/bad-b.png" "$note_area")" -lt 100 ]
}
wait_for note_shows || fail "no dark note stands over the moving town ($moving pixels moved; note $r $g $b)"
[ "$(grep -c "^Read the town again" "$log")" = 1 ] || fail "the wrong save was taken for a town: $(grep "^Read" "$log")"
kill -0 "$pid" 2>/dev/null || fail "the program ended"

# Mended: the note goes, and the sky behind it shows again.
{ cat town.toml; printf '\n[[object]]\nkind = "bush"\nat = [0, 0, 15]\n'; } | save_town
note_gone() {
  shot "$work/good-a.png"
  read -r r g b < <(mean_colour "$work/good-a.png" "$note_area")
  [ "$r" -gt 150 ] && [ "$g" -gt 150 ]
}
wait_for note_gone || fail "the note stayed after a good save ($r $g $b)"
[ "$(grep -c "^Read the town again" "$log")" = 2 ] || fail "the good save was not read: $(grep "^Read" "$log")"
[ -z "$(alert_windows)" ] || fail "an alert opened"
echo "PASS"
