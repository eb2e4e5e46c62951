#!/usr/bin/env bash
# The program in the build tree finds its textures and shaders beside
# itself, wherever it is started: from the repository, from / and from an
# empty folder it draws the textured town (the gorilla's fur, not a white
# rectangle), opens no alert, and prints fewer than 60 lines in its first
# seconds.
set -euo pipefail
build=$(cd "$1" && pwd)
source_dir=$(cd "$2" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
source "$here/common.sh"
use_work_folder
mkdir "$work/empty"

for place in "$source_dir" / "$work/empty"; do
  cd "$place"
  start_plexton "$log" "$build/plexton"
  # The gorilla stands in the middle of the start view, above the houses.
  gorilla_textured() {
    shot "$work/town.png"
    read -r r g b < <(mean_colour "$work/town.png" 60x60+300+120)
    [ "$r" -lt 150 ] && [ "$g" -lt 150 ] && [ "$b" -lt 150 ]
  }
  wait_for gorilla_textured || fail "the gorilla is not textured, started in $place ($r $g $b)"
  all_textures_made() { [ "$(grep -c "^Created texture" "$log")" -ge 16 ]; }
  wait_for all_textures_made || fail "only $(grep -c "^Created texture" "$log") textures made, started in $place"
  # Some seconds of frames, for anything printed again and again.
  sleep 5
  kill -0 "$pid" 2>/dev/null || fail "the program ended, started in $place"
  lines=$(wc -l < "$log")
  echo "started in $place: $lines lines, gorilla $r $g $b"
  [ "$lines" -lt 60 ] || fail "$lines lines, started in $place"
  grep -q "Couldn't load texture" "$log" && fail "a texture was missed, started in $place: $(grep "Couldn't" "$log")"
  [ -z "$(alert_windows)" ] || fail "an alert opened, started in $place"
  stop_plexton
  pid=""
done
echo "PASS"
