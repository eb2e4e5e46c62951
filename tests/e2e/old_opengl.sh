#!/usr/bin/env bash
# Displays weaker than the town wants. OpenGL 1.4 (shader calls through the
# ARB extensions only, or with those taken away too): the program stays up,
# says so in one alert and draws the town without shaders. No OpenGL
# context at all (indirect rendering, which the virtual display refuses):
# one line, exit status 1, no core dump.
set -euo pipefail
build=$1
here=$(cd "$(dirname "$0")" && pwd)
source "$here/common.sh"
cd "$build"
use_work_folder

no_shader_extensions="-GL_ARB_shader_objects -GL_ARB_vertex_shader -GL_ARB_fragment_shader -GL_ARB_shading_language_100"
for extensions in "" "$no_shader_extensions"; do
  export MESA_GL_VERSION_OVERRIDE=1.4 MESA_EXTENSION_OVERRIDE="$extensions"
  start_plexton "$log"
  # The alert comes after the first frame; a second one would come with it.
  alert_shown() { [ -n "$(alert_windows)" ] || ! kill -0 "$pid" 2>/dev/null; }
  wait_for alert_shown || true
  sleep 1
  kill -0 "$pid" 2>/dev/null || fail "OpenGL 1.4 ended the program (extensions: '$extensions'): $(tail -3 "$log")"
  alerts=$(alert_windows | wc -l)
  echo "OpenGL 1.4, extensions '$extensions': $alerts alert(s)"
  [ "$alerts" = 1 ] || fail "$alerts alerts under OpenGL 1.4, expected one"
  # The town, not one flat colour: the view's colours spread widely.
  town_drawn() {
    shot "$work/old.png"
    spread=$(convert "$work/old.png" -crop 700x300+20+20 +repage -format "%[fx:standard_deviation]" info:)
    awk -v s="$spread" 'BEGIN { exit !(s > 0.05) }'
  }
  wait_for town_drawn || fail "the view is one flat colour under OpenGL 1.4 ($spread)"
  echo "spread of the view's colours: $spread"
  grep -q "loaded and linked" "$log" && fail "a shader pair was built under OpenGL 1.4"
  stop_plexton
  pid=""
done
unset MESA_GL_VERSION_OVERRIDE MESA_EXTENSION_OVERRIDE

status=0
LIBGL_ALWAYS_INDIRECT=1 timeout 30 ./plexton > "$work/indirect.log" 2>&1 || status=$?
echo "without an OpenGL context: status $status, said: $(cat "$work/indirect.log")"
[ "$status" = 1 ] || fail "exit status $status without an OpenGL context, expected 1"
[ "$(wc -l < "$work/indirect.log")" = 1 ] || fail "more than one line without an OpenGL context"
grep -q "OpenGL" "$work/indirect.log" || fail "the line does not say OpenGL is what is missing"
echo "PASS"
