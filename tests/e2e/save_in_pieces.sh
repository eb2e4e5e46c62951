#!/usr/bin/env bash
# A save written in pieces, on the real window: a writer truncates the town
# file, stalls, writes half the new town, stalls, writes the rest and
# closes, all in one open. The picture does not change (nor is any town or
# problem reported) until the file is closed; then the whole new town shows.
set -euo pipefail
build=$1
here=$(cd "$(dirname "$0")" && pwd)
source "$here/common.sh"
cd "$build"
use_work_folder

# Nothing moves: no speed-up, and the samples and shadows chosen here.
cp town.toml "$work/town.toml"
start_plexton "$log" ./plexton --speedup 0 --samples 0 --shadows 0 --town "$work/town.toml"
# The first hint goes after six seconds.
sleep 5
view_area=760x605+5+5
shot "$work/before.png"

# The new town: the shipped one with a house lot right in front of the eye,
# its house filling the lower middle; "half" is its first twelve objects,
# a good town on its own.
{ cat town.toml; printf '\n[[object]]\nkind = "house-lot"\nat = [0, 0, 15]\n'; } > "$work/new.toml"
cut_line=$(grep -n '^\[\[object\]\]' "$work/new.toml" | sed -n '13p' | cut -d: -f1)
head -n $((cut_line - 1)) "$work/new.toml" > "$work/half.toml"
tail -n +"$cut_line" "$work/new.toml" > "$work/rest.toml"

# Stalls of a second and a half: long enough that a reader going by the
# file standing still reads the empty file and the half town.
exec 3> "$work/town.toml"
sleep 1.5
shot "$work/emptied.png"
cat "$work/half.toml" >&3
sleep 1.5
shot "$work/half.png"
cat "$work/rest.toml" >&3
lines_before_close=$(wc -l < "$log")
exec 3>&-

for stage in emptied half; do
  changed=$(changed_pixels "$work/before.png" "$work/$stage.png" "$view_area")
  echo "$stage: $changed pixels changed"
  [ "$changed" -lt 200 ] || fail "the picture changed while the save was $stage ($changed pixels)"
done
if head -n "$lines_before_close" "$log" | grep -F -e "Read the town again" -e "$work/town.toml:"; then
  fail "a town or a problem was reported before the save was whole"
fi

whole="Read the town again from $work/town.toml: 26 objects"
for _ in $(seq 1 100); do
  grep -qxF "$whole" "$log" && break
  sleep 0.1
done
grep -qxF "$whole" "$log" || fail "no \"$whole\" after the save was closed: $(tail -n 3 "$log")"
[ "$(grep -c "Read the town again" "$log")" -eq 1 ] || fail "the save was read more than once: $(grep "Read the town again" "$log")"
sleep 1
shot "$work/whole.png"
# The house in the lower middle of the view.
house=$(changed_pixels "$work/before.png" "$work/whole.png" 400x200+185+380)
echo "whole: $house pixels of the lower middle changed"
[ "$house" -gt 30000 ] || fail "the whole new town did not show ($house pixels changed)"
[ -z "$(alert_windows)" ] || fail "an alert opened"
echo "PASS"
