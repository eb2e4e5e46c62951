#!/usr/bin/env bash
# The program in the build tree, started from an empty folder, shows its
# window with the desktop entry's class and with its icons, found beside it.
# (The installed program: install.sh.)
set -euo pipefail
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
source "$here/common.sh"
use_work_folder
mkdir "$work/empty"
cd "$work/empty"
start_plexton "$log" "$build/plexton"
check_window_identity "$here/../../data/plexton.desktop"
echo "PASS"
