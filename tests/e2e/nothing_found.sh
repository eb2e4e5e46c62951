#!/usr/bin/env bash
# Started where no texture or shader can be found, neither from the working
# directory nor beside the program: one dialog at start for every place that
# loads a shader pair (one line of it each), shown after a frame and closed
# by a real click, no other dialog after it, one "!! Couldn't load texture"
# line for each picture, and the town still drawn, untextured and unshaded,
# without a crash.
set -euo pipefail
build=$1
here=$(cd "$(dirname "$0")" && pwd)
source "$here/common.sh"
work=$(mktemp -d)
log="$work/out.log"
trap 'stop_plexton; rm -rf "$work"' EXIT
# A copy of the program alone in a folder of its own, started from an empty
# one: no data beside the program either.
mkdir -p "$work/empty" "$work/alone/bin"
cp "$build/plexton" "$work/alone/bin/"
cd "$work/empty"

# The town itself is named, so that it is the missing images and shaders
# that are seen.
start_plexton "$log" "$work/alone/bin/plexton" --town "$build/town.toml"

# The view, the shops' sign, the bunker, the cars, the billboard trees, the
# gorilla and the fountains each load a pair of their own: their alerts come
# as one dialog, after the first frame. Once it is closed, four quiet
# seconds show no other follows.
alert_up() { [ -n "$(alert_windows)" ] || ! kill -0 "$pid" 2>/dev/null; }
wait_for alert_up || fail "no alert came"
expected_alerts=1
alerts=0
quiet=0
while [ "$quiet" -lt 40 ]; do
  alert=$(alert_windows)
  alert=${alert%%$'\n'*}
  if [ -z "$alert" ]; then
    quiet=$((quiet + 1))
    sleep 0.1
    continue
  fi
  quiet=0
  alerts=$((alerts + 1))
  echo "alert $alerts: window $alert"
  [ "$alerts" -le "$expected_alerts" ] || fail "more than $expected_alerts alerts"
  shot "$work/with-alert-$alerts.png"
  # Five different things to say for the seven places (three say the same),
  # each a heading line and a line naming its file, and the folders
  # searched: a dialog far taller than one alert of one line.
  height=$(xwininfo -id "$alert" | awk '/Height:/ { print $2 }')
  echo "dialog height: $height"
  [ "$height" -gt 250 ] || fail "the dialog is $height pixels tall: not every place is in it"
  # The alert's Close button sits in its lower right corner; the box is as
  # wide as its text.
  size=$(xwininfo -id "$alert" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w, h }')
  xdotool mousemove --window "$alert" $(( ${size% *} - 60 )) $(( ${size#* } - 24 )) click 1
  alert_closed() { ! grep -qx "$alert" <<< "$(alert_windows)"; }
  wait_for alert_closed || fail "the alert did not close"
done
echo "alerts shown: $alerts"
[ "$alerts" -eq "$expected_alerts" ] || fail "expected $expected_alerts alerts, saw $alerts"
kill -0 "$pid" 2>/dev/null || fail "the program ended"

for image in brick006.png brick6garagedoor.png roof1.jpg storefrontBM.png storefrontCV.png storeBM.png \
  storeCV.png crossnrm.jpg monkeyFace.jpg powerplant.png asphalt2.png metal003.png ground.png tree4.tga \
  Particle.bmp gorillaClean.tga; do
  count=$(grep -cx "!! Couldn't load texture \`$image'~" "$log" || true)
  [ "$count" = 1 ] || fail "$count \"Couldn't load texture\" lines for $image, expected one"
done
grep -q "^Created texture" "$log" && fail "a texture was found in an empty directory"

# Still drawing and still flying: turning with the arrow key changes the picture.
shot "$work/a.png"
turn_left_until_changed "$work/a.png" "$work/b.png" 10000 || fail "the view stopped drawing ($turned pixels changed)"
echo "changed pixels after turning: $turned"
echo "PASS"
