#!/usr/bin/env bash
# The software renderer's threads: on a display without a graphics card
# (this virtual one), Plexton has Mesa's llvmpipe draw with the threads its
# budget needs (one; two for samples the person fixed), set before the
# display's OpenGL starts, and a person's own LP_NUM_THREADS is kept,
# whatever it says. Counted in the running program.
set -euo pipefail
build=$1
here=$(cd "$(dirname "$0")" && pwd)
source "$here/common.sh"
cd "$build"
use_work_folder

# threads_with VALUE [ARG...]: the running program's threads with
# LP_NUM_THREADS set to VALUE, or unset for "-".
threads_with() (
  if [ "$1" = - ]; then unset LP_NUM_THREADS; else export LP_NUM_THREADS=$1; fi
  shift
  start_plexton "$log" ./plexton "$@"
  ls "/proc/$pid/task" | wc -l
  stop_plexton
)

one=$(threads_with 1)
two=$(threads_with 2)
four=$(threads_with 4)
own=$(threads_with -)
own_samples=$(threads_with - --samples 4)
person_samples=$(threads_with 4 --samples 4)
echo "threads: $own chosen, $own_samples chosen with --samples 4; $one, $two and $four with LP_NUM_THREADS 1, 2, 4"
[ "$one" -lt "$two" ] && [ "$two" -lt "$four" ] || fail "more renderer threads asked for, no more threads run"
[ "$own" -eq "$one" ] || fail "left to choose, the program runs $own threads; with LP_NUM_THREADS=1, $one"
[ "$own_samples" -eq "$two" ] || fail "left to choose with --samples 4, it runs $own_samples; with LP_NUM_THREADS=2, $two"
[ "$person_samples" -eq "$four" ] || fail "with LP_NUM_THREADS=4 and --samples 4 it runs $person_samples, not $four"
