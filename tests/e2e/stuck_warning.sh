#!/usr/bin/env bash
# "Warning! stuck behavior!" means a real stall: none in the first seconds of
# a run, when the first frame's loading is not simulated, but one after the
# process was stopped for a second.
set -euo pipefail
build=$1
here=$(cd "$(dirname "$0")" && pwd)
source "$here/common.sh"
cd "$build"
use_work_folder
warning='Warning! stuck behavior!'

start_plexton "$log"
sleep 1
count=$(grep -cF "$warning" "$log" || true)
echo "warnings in the first seconds: $count"
# A machine too busy to run the program for a fifth of a second stalls it
# for real, and then the warning is right; only a machine with a core to
# spare can tell the false alarm.
read -r load _ < /proc/loadavg
if awk -v load="$load" -v cores="$(nproc)" 'BEGIN { exit !(load < cores) }'; then
  [ "$count" = 0 ] || fail "the start printed \"$warning\" $count times"
else
  echo "load $load on $(nproc) cores: the start's count is not judged"
fi

kill -STOP "$pid"
sleep 1
kill -CONT "$pid"
sleep 1
after=$(grep -cF "$warning" "$log" || true)
echo "warnings after a one-second stop: $after"
[ "$after" -gt "$count" ] || fail "a real stall of a second printed no warning"
echo "PASS"
