#!/usr/bin/env bash
# The files the desktop reads, as installed: the desktop entry passes
# desktop-file-validate without a word, the AppStream metainfo passes
# appstreamcli with no error and no warning, names the MIT licence, and its
# newest release is the program's version. Each validator runs when it is installed (scripts/setup
# installs both).
set -euo pipefail
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

cmake --install "$build" --prefix "$work/prefix" > /dev/null
entry="$work/prefix/share/applications/plexton.desktop"
metainfo=("$work"/prefix/share/metainfo/*.metainfo.xml)
[ -f "$entry" ] || fail "no desktop entry installed"
[ -f "${metainfo[0]}" ] && [ ${#metainfo[@]} -eq 1 ] || fail "not one metainfo file installed: ${metainfo[*]}"

if command -v desktop-file-validate > /dev/null; then
  said=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate refuses the entry: $said"
  [ -z "$said" ] || fail "desktop-file-validate: $said"
else
  echo "desktop-file-validate is not installed: the desktop entry is not checked"
fi

if command -v appstreamcli > /dev/null; then
  # The whole tree: the metainfo file, and the desktop entry it launches.
  said=$(appstreamcli validate-tree --no-net "$work/prefix" 2>&1) || fail "appstreamcli refuses the tree: $said"
  ! grep -qE '^ *[EW]: ' <<< "$said" || fail "appstreamcli: $said"
  launchable=$(sed -n 's|.*<launchable type="desktop-id">\(.*\)</launchable>.*|\1|p' "${metainfo[0]}")
  [ "$launchable" = plexton.desktop ] || fail "the metainfo launches '$launchable'"
else
  echo "appstreamcli is not installed: the metainfo is not checked"
fi

# The program's licence: MIT.
license=$(sed -n 's|.*<project_license>\(.*\)</project_license>.*|\1|p' "${metainfo[0]}")
[ "$license" = MIT ] || fail "the metainfo's project licence is '$license', not MIT"

# The newest release is the first listed; it is the version the program says.
release=$(grep -o '<release version="[^"]*"' "${metainfo[0]}" | head -n 1 | cut -d'"' -f2)
version=$("$build/plexton" --version | awk '{ print $2 }')
[ "$release" = "$version" ] || fail "the metainfo's newest release is $release, the program is $version"
echo "PASS"
