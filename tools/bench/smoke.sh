#!/usr/bin/env bash
# Runs plexton-bench for a few frames from the build directory and checks
# only that it finishes and that its last line is the machine-readable
# summary, and that the breakdown and the sweep print their rows. Times are
# never judged here.
set -uo pipefail
build=$1
cd "$build" || exit 1
output=$(./plexton-bench --breakdown --sweep 3) || { echo "plexton-bench failed:"; echo "$output"; exit 1; }
echo "$output"
last=$(printf '%s\n' "$output" | tail -n 1)
number='[0-9]+(\.[0-9]+)?'
if [[ ! $last =~ ^town_ms=$number\ empty_ms=$number\ allocs_per_frame=$number\ first_frame_ms=$number\ samples=[0-9]+\ multisampled_ms=$number\ single_sampled_ms=$number\ cpu_percent=$number$ ]]; then
  echo "FAIL: last line is not the summary: $last"
  exit 1
fi
# One row for each kind of object, and one for each particle count.
rows=$(printf '%s\n' "$output" | grep -cE '^  (houses|shops|plant|lots|terrain|bushes|billboard trees|bunker|saucer|cars|fountains|gorilla) +[0-9]+ +[0-9.]+ +-?[0-9.]+% +[0-9.]+ +-?[0-9.]+%$')
if [[ $rows -ne 12 ]]; then
  echo "FAIL: the breakdown has $rows of its 12 rows"
  exit 1
fi
rows=$(printf '%s\n' "$output" | grep -cE '^ +(100|300|1000|3000)( +-?[0-9.]+){5}$')
if [[ $rows -ne 4 ]]; then
  echo "FAIL: the sweep has $rows of its 4 rows"
  exit 1
fi
