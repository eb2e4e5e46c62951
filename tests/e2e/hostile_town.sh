#!/usr/bin/env bash
# Town files made to break the reader: a dotted key, a table header and a
# key in an inline table each 520,000 parts deep (about 1 MiB, under the
# size cap), and a kind of 500,000 letters. At start each gives its placed
# message, one short line, and status 2 from the program (before any
# window) and from both tools. Saved over the town shown, each leaves the
# running window alive: it shows the problem over the view, prints it in
# one short line, and its next frame is the old town as it was.
set -euo pipefail
build=$1
here=$(cd "$(dirname "$0")" && pwd)
source "$here/common.sh"
cd "$build"
use_work_folder
mkdir "$work/pictures"

# A dotted key of N parts: a.a.a...
parts() { seq "$1" | sed 's/.*/a/' | paste -sd. -; }
bush='[[object]]\nkind = "bush"\nat = [0, 0, 0]\n'
deep=$(parts 520000)
printf "$bush%s = 1\n" "$deep" > "$work/deep-key.toml"
printf '[%s]\n' "$deep" > "$work/deep-header.toml"
printf "${bush}ride = { %s = 1 }\n" "$deep" > "$work/deep-inline.toml"
printf '[[object]]\nkind = "%s"\nat = [0, 0, 0]\n' "$(head -c 500000 /dev/zero | tr '\0' a)" > "$work/long-kind.toml"
for file in deep-key deep-header deep-inline long-kind; do
  size=$(stat -c %s "$work/$file.toml")
  [ "$size" -gt 500000 ] && [ "$size" -le 1048576 ] || fail "$file.toml holds $size bytes"
done
# The first line each gives, after its path.
declare -A first=(
  [deep-key]=':4:197: nested too deeply'
  [deep-header]=':1:202: nested too deeply'
  [deep-inline]=':4:204: nested too deeply'
  [long-kind]=":2:8: unknown kind \"$(printf 'a%.0s' {1..79})…\" (known: house-lot, "
)

# No line longer than a path and a short message.
short_lines() {
  local long
  long=$(LC_ALL=C awk 'length($0) > 400 { print NR ": " length($0) " bytes" }' "$1")
  [ -z "$long" ] || fail "$2 printed long lines: $long"
}

for file in "${!first[@]}"; do
  town="$work/$file.toml"
  status=0
  ./plexton --town "$town" > "$work/stdout" 2> "$work/stderr" &
  pid=$!
  while kill -0 "$pid" 2>/dev/null; do
    [ -z "$(xdotool search --name '^Plexton!$' 2>/dev/null || true)" ] || fail "a window opened for $file.toml"
    sleep 0.05
  done
  wait "$pid" || status=$?
  pid=""
  [ "$status" -eq 2 ] || fail "plexton --town $file.toml: status $status, expected 2"
  head -n 1 "$work/stderr" | grep -qF -- "$town${first[$file]}" || fail "plexton said \"$(head -c 300 "$work/stderr")\""
  short_lines "$work/stderr" "plexton --town $file.toml"
  for tool in "./plexton-snapshot --out $work/never.png" "./plexton-bench 3"; do
    status=0
    # shellcheck disable=SC2086
    $tool --town "$town" > "$work/stdout" 2> "$work/stderr" || status=$?
    [ "$status" -eq 2 ] || fail "$tool --town $file.toml: status $status, expected 2"
    head -n 1 "$work/stderr" | grep -qF -- "$town${first[$file]}" || fail "$tool said \"$(head -c 300 "$work/stderr")\""
    short_lines "$work/stderr" "$tool --town $file.toml"
  done
done
[ ! -e "$work/never.png" ] || fail "plexton-snapshot drew a bad town"

# The running window, on a town that stands still (speed-up 0): a gorilla
# low in the view, the sky above it where the problem's note comes.
town="$work/town.toml"
printf '[[object]]\nkind = "gorilla"\nat = [0, 0, -60]\nwidth = 40\nheight = 20\n' > "$town"
XDG_PICTURES_DIR="$work/pictures" start_plexton "$log" ./plexton --shadows 0 --speedup 0 --town "$town"
note_area=200x16+285+20

# Until the command succeeds, looking ten times a second for a minute.
wait_until() {
  local what=$1
  shift
  for _ in $(seq 1 600); do
    "$@" && return 0
    sleep 0.1
  done
  fail "$what"
}
saved() { grep -c '^Saved screenshot ' "$log" || true; }
saved_more_than() { [ "$(saved)" -gt "$1" ]; }
# F12 saves the next frame the view draws; prints the picture's path once
# the program says it is written.
next_frame() {
  local before
  before=$(saved)
  xdotool key F12
  wait_until "F12 saved no picture" saved_more_than "$before"
  grep '^Saved screenshot ' "$log" | tail -n 1 | cut -d' ' -f3-
}
note_is_dark() {
  shot "$work/note.png"
  local r g b
  read -r r g b < <(mean_colour "$work/note.png" "$note_area")
  [ "$r" -lt 110 ] && [ "$g" -lt 110 ]
}

# The keyboard goes to the window the pointer clicks.
xdotool mousemove --window "$window" 400 500 click 1
old_town=$(next_frame)
shot "$work/before.png"
read -r r g b < <(mean_colour "$work/before.png" "$note_area")
[ "$r" -gt 110 ] || fail "no sky where the note comes ($r $g $b)"

for file in deep-key deep-header long-kind; do
  cp "$work/$file.toml" "$work/town.new"
  mv "$work/town.new" "$town"
  wait_until "no \"$town${first[$file]}\" after saving $file.toml" grep -qF -- "$town${first[$file]}" "$log"
  kill -0 "$pid" 2>/dev/null || fail "the program ended on $file.toml: $(tail -n 3 "$log" | head -c 600)"
  xdotool search --name '^Plexton!$' | grep -qx "$window" || fail "the window went with $file.toml"
  wait_until "no note over the view for $file.toml" note_is_dark
  frame=$(next_frame)
  differ=$(changed_pixels "$old_town" "$frame" 760x605+0+0)
  [ "$differ" -lt 50 ] || fail "after $file.toml the view is not the old town ($differ pixels differ)"
  echo "$file.toml: the window goes on with the old town ($differ pixels differ)"
done
short_lines "$log" "the running program"

# And it still reads a good save.
printf '[[object]]\nkind = "gorilla"\nat = [0, 0, -60]\nwidth = 40\nheight = 20\n[[object]]\nkind = "bush"\nat = [30, 0, -80]\n' > "$work/town.new"
mv "$work/town.new" "$town"
wait_until "the good save was not read" grep -q "^Read the town again from $town: 2 objects$" "$log"
[ -z "$(alert_windows)" ] || fail "an alert opened"
echo "PASS"
