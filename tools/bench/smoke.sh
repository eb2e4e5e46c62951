#!/usr/bin/env bash
# Runs plexton-bench for a few frames from the build directory and checks
# only that it finishes and that its last line is the machine-readable
# summary, that the breakdown, the sweep, --grow, --reloads and
# --first-frame print their rows, and that the breakdown's counts of
# triangles and pixels are GL's.
# Times are never judged here.
set -uo pipefail
build=$1
cd "$build" || exit 1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
output=$(./plexton-bench --breakdown --sweep --startup 3) || { echo "plexton-bench failed:"; echo "$output"; exit 1; }
echo "$output"
last=$(printf '%s\n' "$output" | tail -n 1)
number='[0-9]+(\.[0-9]+)?'
if [[ ! $last =~ ^town_ms=$number\ empty_ms=$number\ allocs_per_frame=$number\ first_frame_ms=$number\ samples=[0-9]+\ multisampled_ms=$number\ single_sampled_ms=$number\ cpu_percent=$number\ paced_samples=[0-9]+\ paced_fps=$number\ idle_cpu_percent=$number\ shadows=1\ no_shadows_ms=$number\ paced_shadows=[01]\ town_cpu_ms=$number\ empty_cpu_ms=$number$ ]]; then
  echo "FAIL: last line is not the summary: $last"
  exit 1
fi
# A row for each kind of object the town holds (the kinds come from the
# registry, so no list of them here): at least one, each naming its kind
# once and counting at least one object, then the empty world's row.
table=$(printf '%s\n' "$output" | sed -n '/^  without /,/^  (everything)/p')
rows=$(printf '%s\n' "$table" | grep -E '^  [a-z][a-z ]* +[1-9][0-9]* +[0-9.]+ +-?[0-9.]+% +[0-9.]+ +-?[0-9.]+%( +[0-9]+){3}$' |
  grep -v '^  (')
if [[ -z $rows ]] || ! printf '%s\n' "$table" | grep -q '^  (everything)'; then
  echo "FAIL: the breakdown has no rows of kinds: $table"
  exit 1
fi
names=$(printf '%s\n' "$rows" | sed -E 's/^  ([a-z][a-z ]*[a-z]) +[0-9].*/\1/')
if [[ $(printf '%s\n' "$names" | sort | uniq -d) != "" ]]; then
  echo "FAIL: a kind has two rows: $names"
  exit 1
fi
others=$(printf '%s\n' "$table" | grep -vE '^  (without|\(nothing\)|\(everything\))' | grep -vxF "$rows" || true)
if [[ -n $others ]]; then
  echo "FAIL: rows that are not a kind's: $others"
  exit 1
fi
rows=$(printf '%s\n' "$output" | grep -cE '^ +(100|300|1000|3000)( +-?[0-9.]+){5}$')
if [[ $rows -ne 4 ]]; then
  echo "FAIL: the sweep has $rows of its 4 rows"
  exit 1
fi
# Triangles and pixels as GL counted them, on a town of two parking lots
# wholly in view: a lot is one quad, two triangles, in the view and in the
# sun's depth map. Facing away (a camera option), nothing of them is drawn.
printf '[[object]]\nkind = "parking-lot"\nat = [%s]\nwidth = 20\ndepth = 20\n\n' "0, 0.5, -60" "-20, 0.5, -90" \
  > "$work/lots.toml"
lots_row() {
  ./plexton-bench --breakdown --town "$work/lots.toml" "$@" 3 | grep -E '^  lots ' ||
    { echo "FAIL: no row of lots with $*"; exit 1; }
}
read -r _ objects _ _ _ _ triangles pixels sun_triangles <<< "$(lots_row --samples 0)"
if [[ $objects != 2 || $triangles != 4 || $pixels -lt 1000 || $sun_triangles != 4 ]]; then
  echo "FAIL: two lots in view: $objects objects, $triangles triangles, $pixels pixels, $sun_triangles in the sun's map"
  exit 1
fi
# With 4 samples per pixel, the same lots cover about as many pixels.
read -r _ _ _ _ _ _ triangles multisampled _ <<< "$(lots_row --samples 4)"
if [[ $triangles != 4 || $multisampled -lt $((pixels * 9 / 10)) || $multisampled -gt $((pixels * 11 / 10)) ]]; then
  echo "FAIL: two lots with 4 samples: $triangles triangles, $multisampled pixels against $pixels with none"
  exit 1
fi
read -r _ _ _ _ _ _ triangles pixels _ <<< "$(lots_row --samples 0 --yaw 3.14159)"
if [[ $triangles != 0 || $pixels != 0 ]]; then
  echo "FAIL: two lots behind the eye: $triangles triangles, $pixels pixels"
  exit 1
fi

# The start-up table names the context, each texture's decoding and upload,
# each shader pair and the objects' first draws.
for part in 'window and GL context' 'decode ground.png' 'upload ground.png' 'shader pair TimeShifted.vert' \
  'first draw HeightMapTest' 'start-up totals:'; do
  printf '%s\n' "$output" | grep -qF "$part" || { echo "FAIL: the start-up table has no line with: $part"; exit 1; }
done

# --grow: a row for each tiling and its own last line, 64 towns' objects.
output=$(./plexton-bench --grow 3) || { echo "plexton-bench --grow failed:"; echo "$output"; exit 1; }
echo "$output"
rows=$(printf '%s\n' "$output" | grep -cE '^ +(1|2|4|8) +(1|4|16|64) +[0-9]+( +[0-9.]+){6}$')
if [[ $rows -ne 4 ]]; then
  echo "FAIL: --grow has $rows of its 4 rows"
  exit 1
fi
# And a row for the town at the object cap, shipped among the example towns.
if ! printf '%s\n' "$output" | grep -qE '^ +cap +1 +2000( +[0-9.]+){6} +the town at the object cap, .*towns/metropolis.toml$'; then
  echo "FAIL: --grow has no row of the town at the object cap"
  exit 1
fi
last=$(printf '%s\n' "$output" | tail -n 1)
if [[ ! $last =~ ^grow_default_ratio=$number\ grow_above_ratio=$number\ objects=[0-9]+\ cap_objects=2000\ cap_default_ratio=$number\ cap_above_ratio=$number$ ]]; then
  echo "FAIL: the last line of --grow is not its summary: $last"
  exit 1
fi

# --reloads: rows at the start and every quarter, then its own last line.
output=$(./plexton-bench --reloads 4 3) || { echo "plexton-bench --reloads failed:"; echo "$output"; exit 1; }
echo "$output"
rows=$(printf '%s\n' "$output" | grep -cE '^ +[0-4]( +[0-9.]+){6}$')
if [[ $rows -ne 5 ]]; then
  echo "FAIL: --reloads has $rows of its 5 rows"
  exit 1
fi
last=$(printf '%s\n' "$output" | tail -n 1)
if [[ ! $last =~ ^reloads=4\ rss_start_mb=$number\ rss_end_mb=$number\ frame_start_ms=$number\ frame_end_ms=$number$ ]]; then
  echo "FAIL: the last line of --reloads is not its summary: $last"
  exit 1
fi

# --first-frame: five runs each of the program and of the bare window, in
# turn, and its own last line.
output=$(./plexton-bench --first-frame) || { echo "plexton-bench --first-frame failed:"; echo "$output"; exit 1; }
echo "$output"
rows=$(printf '%s\n' "$output" | grep -cE '^  run [1-5]: plexton [0-9.]+ ms, bare window [0-9.]+ ms, ratio [0-9.]+$')
if [[ $rows -ne 5 ]]; then
  echo "FAIL: --first-frame has $rows of its 5 runs"
  exit 1
fi
last=$(printf '%s\n' "$output" | tail -n 1)
if [[ ! $last =~ ^first_frame_ms=$number\ bare_window_ms=$number\ first_frame_ratio=$number$ ]]; then
  echo "FAIL: the last line of --first-frame is not its summary: $last"
  exit 1
fi
