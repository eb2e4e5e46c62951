#!/usr/bin/env bash
# Installs into a scratch prefix and starts the installed launcher from an
# unrelated directory: it must find every texture and shader.
set -euo pipefail
build=$1
here=$(cd "$(dirname "$0")" && pwd)
source "$here/common.sh"
work=$(mktemp -d)
log="$work/out.log"
trap 'stop_plexton; rm -rf "$work"' EXIT

cmake --install "$build" --prefix "$work/prefix" > /dev/null
for file in bin/plexton share/applications/plexton.desktop share/man/man1/plexton.1.gz share/icons/hicolor/scalable/apps/plexton.svg \
  share/plexton/Shaders/TimeShifted.vert share/plexton/Textures/gorillaClean.tga \
  share/plexton/town.toml share/plexton/towns/village.toml share/plexton/towns/city.toml \
  share/plexton/models/windmill.glb; do
  [ -e "$work/prefix/$file" ] || fail "not installed: $file"
done
grep -qx 'Exec=plexton' "$work/prefix/share/applications/plexton.desktop" || fail "desktop entry"
# The icon theme's pictures, one for each size, as large as their folder says.
for size in 16 32 48 64 128 256; do
  icon="$work/prefix/share/icons/hicolor/${size}x$size/apps/plexton.png"
  [ "$(identify -format '%wx%h' "$icon" 2> /dev/null)" = "${size}x$size" ] || fail "no $size-pixel icon: $icon"
done
# "man plexton" finds the manual page under the prefix.
page=$(MANPATH="$work/prefix/share/man" MANWIDTH=80 man plexton 2> /dev/null) || fail "man plexton found no page"
for part in NAME SYNOPSIS OPTIONS KEYS --hour --fullscreen --town F11; do
  grep -q -- "$part" <<< "$page" || fail "the manual page has no $part"
done

cd /
start_plexton "$log" "$work/prefix/bin/plexton"
# The first frame makes the textures of what it shows, the second the rest.
textures_looked_for() { [ "$(grep -c "^Created texture\|Couldn't load texture" "$log")" -ge 16 ]; }
wait_for textures_looked_for || fail "only $(grep -c '^Created texture' "$log") textures created"
grep -q "Couldn't load texture" "$log" && fail "the installed program misses textures"
created=$(grep -c '^Created texture' "$log" || true)
[ "$created" -eq 16 ] || fail "$created textures created, expected 16"
[ -z "$(alert_windows)" ] || fail "an alert opened"
# The installed program takes its icons from the icon theme's folders.
check_window_identity "$work/prefix/share/applications/plexton.desktop"
"$build/tests/close_window" "$window"
wait "$pid" || true

# A town named on the command line is read from where the caller stands,
# not from the data folder.
mkdir "$work/mine"
cp "$work/prefix/share/plexton/towns/village.toml" "$work/mine/my-town.toml"
cd "$work/mine"
start_plexton "$log" "$work/prefix/bin/plexton" --town my-town.toml
grep -q "cannot read" "$log" && fail "the launcher did not find my-town.toml: $(cat "$log")"

"$build/tests/close_window" "$window"
status=0
wait "$pid" || status=$?
pid=""
[ "$status" -eq 0 ] || fail "exit status $status through the launcher, expected 0"
echo "PASS"
