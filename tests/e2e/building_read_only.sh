#!/usr/bin/env bash
# A town that cannot be written where it is, as the installed shipped town
# cannot: its folder mounted read-only (in a mount namespace of the
# program's own). Ctrl+S leaves the file as it was and saves the edits as a
# copy under $XDG_DATA_HOME/plexton/towns/, saying so over the view and on
# standard error, naming both; from then on the program shows, watches and
# names the copy, and saves to it. Says it is skipped (77) where no mount
# namespace can be had.
set -euo pipefail
build=$1
here=$(cd "$(dirname "$0")" && pwd)
source "$here/common.sh"
cd "$build"
use_work_folder
mkdir "$work/shipped" "$work/data"
town="$work/shipped/town.toml"
copy="$work/data/plexton/towns/town.toml"
cp town.toml "$town"
# The folder read-only for the program alone, as a mount of its own; the
# function execs, so a check with it runs in a subshell.
read_only() {
  exec unshare -m sh -c 'mount --bind "$1" "$1" && mount -o remount,bind,ro "$1" && shift && exec "$@"' sh "$@"
}
if ! (read_only "$work/shipped" sh -c "! touch '$town' 2> /dev/null"); then
  echo "no read-only mount can be had here (unshare -m, mount): skipped"
  exit 77
fi


XDG_DATA_HOME="$work/data" start_plexton "$log" read_only "$work/shipped" ./plexton --speedup 0 --shadows 0 \
  --town "$town"
xdotool mousemove --window "$window" $(at_view 400 300)
sleep 0.5
xdotool key Tab
wait_for_log "Build mode on"
xdotool mousemove --window "$window" $(at_view 150 350) click 1
wait_for_log "Selected house-lot-2"
xdotool key r
sleep 0.5
xdotool key ctrl+s
wait_for_log "$town cannot be written where it is; saved as $copy"
cmp town.toml "$town" || fail "the read-only town changed"
grep -A1 '^at = \[0, 0, -30\]$' "$copy" | grep -qx 'turn = 90' || fail "the copy does not hold the edit"
[ "$(stat -c %a "$copy")" = 600 ] || fail "the copy is $(stat -c %a "$copy"), not the user's own"

# The copy is the town from now on: a change to it is read and named.
{ cat "$copy"; printf '\n[[object]]\nkind = "bush"\nat = [30, 0, -15]\n'; } > "$work/copy.new"
mv "$work/copy.new" "$copy"
wait_for_log "Read the town again from $copy"
# And the next save goes to it, not to another copy. Turned, the lot shows
# its trees where its house stood: a click in the middle of the nearer one
# (its edge, with gaps between the leaves, may pick nothing).
xdotool mousemove --window "$window" $(at_view 100 360) click 1
sleep 0.5
xdotool key r
sleep 0.5
xdotool key ctrl+s
wait_for_log "Saved $copy"
grep -A1 '^at = \[0, 0, -30\]$' "$copy" | grep -qx 'turn = 180' || fail "the second save did not go to the copy"
[ "$(ls "$work/data/plexton/towns")" = town.toml ] || fail "more copies: $(ls "$work/data/plexton/towns")"
cmp town.toml "$town" || fail "the read-only town changed"
echo "PASS"
