#!/usr/bin/env bash
# Runs plexton-bench for a few frames from the build directory and checks
# only that it finishes and that its last line is the machine-readable
# summary. Times are never judged here.
set -uo pipefail
build=$1
cd "$build" || exit 1
output=$(./plexton-bench 3) || { echo "plexton-bench failed:"; echo "$output"; exit 1; }
echo "$output"
last=$(printf '%s\n' "$output" | tail -n 1)
number='[0-9]+(\.[0-9]+)?'
if [[ ! $last =~ ^town_ms=$number\ empty_ms=$number\ allocs_per_frame=$number\ first_frame_ms=$number$ ]]; then
  echo "FAIL: last line is not the summary: $last"
  exit 1
fi
