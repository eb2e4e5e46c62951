#!/usr/bin/env bash
# The Debian package: cpack makes it, its dependencies come from the
# shared-library tool (versioned, and naming the toolkit's and GL's
# libraries), it holds exactly what "cmake --install" puts under /usr, and
# the program unpacked from it finds every texture and shader; its
# copyright file carries LICENSE's MIT licence; lintian, where installed,
# finds no error and no warning in it.
set -euo pipefail
build=$1
source_dir=$(cd "$2" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
source "$here/common.sh"
work=$(mktemp -d)
log="$work/out.log"
trap 'stop_plexton; rm -rf "$work"' EXIT

(cd "$build" && cpack -G DEB -B "$work/package" > "$work/cpack.log" 2>&1) || fail "cpack: $(tail -n 5 "$work/cpack.log")"
deb=$(ls "$work"/package/plexton_*_*.deb)
info=$(dpkg-deb -I "$deb")
echo "$info" | grep -E '^ (Package|Version|Architecture|Installed-Size|Depends):'
depends=$(echo "$info" | sed -n 's/^ Depends: //p')
for library in libc6 libstdc++6 libfltk1.3 libfltk-gl1.3 libfltk-images1.3 libepoxy0 libglu1-mesa; do
  [[ ", $depends," == *", $library"[\ ,]* ]] || fail "the package does not depend on $library: $depends"
done
[[ $depends =~ libc6\ \(\>=\ [0-9.]+\) ]] || fail "dependencies without the versions the shared-library tool gives: $depends"
echo "package size $(stat -c %s "$deb") bytes"

# Debian's package checker finds no error and no warning (when installed:
# scripts/fresh-machine installs it for its package check).
if command -v lintian > /dev/null; then
  status=0
  lintian "$deb" > "$work/lintian.txt" 2>&1 || status=$?
  [ "$status" -le 1 ] || fail "lintian could not check the package: $(cat "$work/lintian.txt")"
  ! grep -E '^[EW]: ' "$work/lintian.txt" || fail "lintian finds errors or warnings in the package"
else
  echo "lintian is not installed: the package is not checked by it"
fi

# The same files as an installation under /usr.
DESTDIR="$work/root" cmake --install "$build" --prefix /usr > /dev/null
(cd "$work/root" && find . -type f | sort) > "$work/installed.txt"
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | sort > "$work/packaged.txt"
diff "$work/installed.txt" "$work/packaged.txt" > "$work/diff.txt" || fail "package and installation differ: $(cat "$work/diff.txt")"
for file in man/man1/plexton.1.gz doc/plexton/copyright doc/plexton/changelog.gz; do
  grep -qx "./usr/share/$file" "$work/packaged.txt" || fail "the package has no /usr/share/$file"
done

# The package's copyright file licenses every file under the MIT licence
# (Debian calls it Expat), word for word as LICENSE does, to the Plexton
# developers.
copyright=$(dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/doc/plexton/copyright)
grep -qx "Files: \*" <<< "$copyright" || fail "the copyright file does not cover every file"
grep -qx "License: Expat" <<< "$copyright" || fail "the copyright file names no Expat licence: $copyright"
grep -qx "Copyright: [0-9-]* The Plexton developers" <<< "$copyright" || fail "the copyright is not the Plexton developers'"
! grep -qi "all-rights-reserved" <<< "$copyright" || fail "the copyright file still reserves all rights"
grep -qx "Copyright (c) [0-9-]* The Plexton developers" "$source_dir/LICENSE" || fail "LICENSE names no copyright holder"
# The licence's words, without the layout of either file: the copyright
# file's text is the paragraph after its last "License: Expat".
words() { tr -s ' \n' '  ' | sed 's/ \. / /g; s/^ *//; s/ *$//'; }
licensed=$(awk '/^License: Expat$/ { text = ""; next } { text = text $0 "\n" } END { printf "%s", text }' <<< "$copyright" | words)
licence=$(sed -n '/^Permission is hereby granted/,$p' "$source_dir/LICENSE" | words)
[ -n "$licence" ] && [ "$licensed" = "$licence" ] ||
  fail "the copyright file's Expat text is not LICENSE's: $licensed"

# Unpacked anywhere, the launcher starts the program from its data folder.
dpkg-deb -x "$deb" "$work/unpacked"
cd /
start_plexton "$log" "$work/unpacked/usr/bin/plexton"
# The first frame makes the textures of what it shows, the second the rest.
textures_looked_for() { [ "$(grep -c "^Created texture\|Couldn't load texture" "$log")" -ge 16 ]; }
wait_for textures_looked_for || fail "only $(grep -c '^Created texture' "$log") textures created"
grep -q "Couldn't load texture" "$log" && fail "the packaged program misses textures"
created=$(grep -c '^Created texture' "$log" || true)
[ "$created" -eq 16 ] || fail "$created textures created, expected 16"
[ -z "$(alert_windows)" ] || fail "an alert opened"
echo "PASS"
