#!/usr/bin/env bash
# Models from the outside: a town whose model is broken stops the program
# and both tools at start with the model's message and status 2; on the
# real window a model is drawn, and a save that breaks it keeps the town
# shown as it was, with the message over the view.
set -euo pipefail
build=$1
source_dir=$2
here=$(cd "$(dirname "$0")" && pwd)
source "$here/common.sh"
cd "$build"
use_work_folder

# A windmill right in front of the eye, which starts at [0, 10, 0] looking north.
printf '[[object]]\nkind = "model"\nat = [0, 0, -60]\nfile = "mill.glb"\n' > "$work/town.toml"
cp "$source_dir/tests/models/fixtures/index-past-vertices.gltf" "$work/mill.glb"
expected="$work/town.toml:4:8: model \"mill.glb\": mesh 0, primitive 0: index 5 is past its 3 vertices"
for tool in "./plexton" "./plexton-snapshot --out $work/never.png" "./plexton-bench 3"; do
  status=0
  # shellcheck disable=SC2086
  $tool --town "$work/town.toml" > "$work/stdout" 2> "$work/stderr" || status=$?
  [ "$status" -eq 2 ] || fail "$tool with a broken model: status $status, expected 2"
  head -n 1 "$work/stderr" | grep -qxF -- "$expected" || fail "$tool said \"$(head -n 1 "$work/stderr")\""
done
[ ! -e "$work/never.png" ] || fail "plexton-snapshot drew a town with a broken model"

cp models/windmill.glb "$work/mill.glb"
printf '' > "$work/empty.toml"
./plexton-snapshot --town "$work/empty.toml" --shadows 0 --out "$work/empty.png" > /dev/null 2>&1 ||
  fail "snapshot of the empty town failed"
start_plexton "$log" ./plexton --shadows 0 --speedup 0 --town "$work/town.toml"
sleep 3
mill_area=120x260+330+180
shot "$work/mill.png"
drawn=$(changed_pixels "$work/empty.png" "$work/mill.png" "$mill_area")
[ "$drawn" -gt 5000 ] || fail "no windmill in front of the eye ($drawn pixels differ from the empty town)"

# The model file broken, then the town saved with a new line (a town read
# again is read only when its text has changed): the message, and the
# windmill stays.
printf 'glTF and nothing more' > "$work/mill.glb"
{ cat "$work/town.toml"; printf '# saved again\n'; } > "$work/town.new"
mv "$work/town.new" "$work/town.toml"
problem="$work/town.toml:4:8: model \"mill.glb\": not a glTF binary: Invalid glTF binary"
start=$SECONDS
until grep -qxF -- "$problem" "$log"; do
  [ $((SECONDS - start)) -lt 3 ] || fail "no \"$problem\" within three seconds: $(tail -n 3 "$log")"
  sleep 0.2
done
sleep 0.5
shot "$work/kept.png"
kept=$(changed_pixels "$work/mill.png" "$work/kept.png" "$mill_area")
[ "$kept" -lt 500 ] || fail "the windmill changed with the broken save ($kept pixels)"
kill -0 "$pid" 2>/dev/null || fail "the program ended"
[ -z "$(alert_windows)" ] || fail "an alert opened"
echo "PASS"
