#!/usr/bin/env bash
# Saving from build mode on the real window, standing still (build mode
# turned on with the panel's toggle): Ctrl+Q with
# edits unsaved asks and Cancel keeps the program and the edits; a save onto
# a read-only file leaves it as it was and names it over the view and on
# standard error, and once it can be written the edits kept are saved; a
# change made outside while nothing is unsaved is read as always, while
# edits are unsaved it is neither applied over them nor overwritten unasked:
# Ctrl+S asks, Cancel leaves the file's change, "Write over it" writes the
# edits, "Take the file's" drops them for the file's town; Discard at the
# end quits with the file as last saved. A save of the window's own is
# never read back as a new town.
set -euo pipefail
build=$1
here=$(cd "$(dirname "$0")" && pwd)
source "$here/common.sh"
cd "$build"
use_work_folder
town="$work/town.toml"
cp town.toml "$town"

# dialog TITLE: the program's dialog of that title, once it shows.
dialog() {
  local found
  for _ in $(seq 1 100); do
    found=$(xdotool search --onlyvisible --name "^$1\$" 2> /dev/null | head -n 1 || true)
    [ -n "$found" ] && { echo "$found"; return 0; }
    sleep 0.1
  done
  fail "no dialog \"$1\" showed"
}
# answer TITLE KEY: presses the key in that dialog, and gives the keyboard
# back to the main window once it has gone (when the program goes on).
answer() {
  local shown
  shown=$(dialog "$1")
  xdotool windowfocus "$shown"
  sleep 0.3
  xdotool key "$2"
  for _ in $(seq 1 50); do
    [ -z "$(xdotool search --onlyvisible --name "^$1\$" 2> /dev/null || true)" ] && break
    sleep 0.1
  done
  if kill -0 "$pid" 2> /dev/null; then
    xdotool windowfocus "$main"
    sleep 0.3
  fi
}
# Written beside it and renamed over it, as editors save.
save_outside() {
  cat > "$work/town.new"
  mv "$work/town.new" "$town"
}
turned_lot() { grep -A1 '^at = \[0, 0, -30\]$' "$town" | grep -qx 'turn = 90'; }

start_plexton "$log" ./plexton --speedup 0 --shadows 0 --town "$town"
main=$(xdotool search --onlyvisible --name '^Plexton!$' | head -n 1)
# The panel's "Build" toggle, below the "sights" list.
xdotool mousemove --window "$window" 805 353 click 1
wait_for_log "Build mode on"
xdotool mousemove --window "$window" $(at_view 150 350) click 1
wait_for_log "Selected house-lot-2"
xdotool key r
sleep 0.5

# Ctrl+Q asks; Cancel keeps the program, and the edits.
xdotool key ctrl+q
answer "Unsaved edits" Escape
kill -0 "$pid" 2> /dev/null || fail "Cancel ended the program"
cmp town.toml "$town" || fail "the file changed without a save"

# A read-only file is kept as it is, and named.
chmod 444 "$town"
xdotool key ctrl+s
wait_for_log "$town: cannot save it: the file is read-only"
cmp town.toml "$town" || fail "the read-only file changed"
chmod 644 "$town"
xdotool key ctrl+s
wait_for_log "Saved $town"
turned_lot || fail "the edits kept were not saved: $(diff town.toml "$town")"

# Changed outside with nothing unsaved: read as always.
{ cat "$town"; printf '\n[[object]]\nkind = "bush"\nat = [30, 0, -15]\n'; } | save_outside
wait_for_log "Read the town again from $town"

# Changed outside over unsaved edits: kept apart, and asked about.
xdotool key r
sleep 0.5
{ cat "$town"; printf '# changed outside\n'; } | save_outside
wait_for_log "town.toml changed on disk"
grep -c "Read the town again" "$log" | grep -qx 1 || fail "the change was read over the unsaved edits"
xdotool key ctrl+s
answer "The town file changed" Escape
tail -n 1 "$town" | grep -qx '# changed outside' || fail "Cancel wrote over the file's change"
xdotool key ctrl+s
answer "The town file changed" Return
wait_for_log "Saved $town" 2
grep -q '# changed outside' "$town" && fail "\"Write over it\" kept the file's change"
grep -A1 '^at = \[0, 0, -30\]$' "$town" | grep -qx 'turn = 180' || fail "the edits were not written over it"

# Dropped for the file's town.
xdotool key r
sleep 0.5
{ cat "$town"; printf '# changed outside again\n'; } | save_outside
wait_for_log "town.toml changed on disk" 2
xdotool key ctrl+s
answer "The town file changed" t
tail -n 1 "$town" | grep -qx '# changed outside again' || fail "taking the file's town changed the file"
xdotool key ctrl+s
wait_for_log "Nothing to save"

# Discard quits, leaving the file as last saved.
saved=$(cat "$town")
xdotool key r
sleep 0.5
xdotool key ctrl+q
answer "Unsaved edits" d
for _ in $(seq 1 100); do kill -0 "$pid" 2> /dev/null || break; sleep 0.1; done
kill -0 "$pid" 2> /dev/null && fail "Discard did not quit"
status=0
wait "$pid" || status=$?
pid=""
[ "$status" -eq 0 ] || fail "Discard quit with status $status"
[ "$(cat "$town")" = "$saved" ] || fail "Discard wrote the file"
[ "$(grep -c "Read the town again" "$log")" -eq 1 ] || fail "a save from the window was read back as a new town"
echo "PASS"
