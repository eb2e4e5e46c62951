#!/usr/bin/env bash
# The town file from the outside: a bad file at start gives its message
# (FILE:LINE:COLUMN) and status 2 before any window, from the program and
# from both tools; a good one given with --town is the town drawn.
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
echo "PASS"
