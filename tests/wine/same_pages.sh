#!/usr/bin/env bash
# same_pages.sh WINDOWS_PASS_FILES LINUX_PASS_FILES: runs the table of passes of
# pass_files.cc with the Windows build under wine and with the Linux build, each in a
# folder of its own, and compares what they leave: the scratch files and the screens
# byte for byte, the pages with their background colour masked (it is random for
# every pass).  Prints one line per entry that differs and fails if any does.
set -euo pipefail
windows=$(realpath "$1")
linux=$(realpath "$2")
here=$(cd "$(dirname "$0")" && pwd)
prefix=${KOMBINACE_WINE_PREFIX:-$(dirname "$windows")/../wine-prefix}
work=$(mktemp -d "${TMPDIR:-/tmp}/kombinace-same-XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir "$work/windows" "$work/linux"
(cd "$work/windows" && "$here/run-under-wine" "$prefix" "$windows" >/dev/null)
(cd "$work/linux" && "$linux" >/dev/null)

MaskBackground() { sed -E 's/bgcolor="#?[0-9A-Fa-f]{6}"/bgcolor="??????"/' "$1"; }

entries=0
differing=0
for page in "$work/linux"/[0-9]*.html; do
  entry=$(basename "$page" .html)
  entries=$((entries + 1))
  differs=()
  cmp -s "$work/linux/$entry.primar" "$work/windows/$entry.primar" || differs+=(primar)
  cmp -s "$work/linux/$entry.screen" "$work/windows/$entry.screen" || differs+=(screen)
  cmp -s <(MaskBackground "$page") <(MaskBackground "$work/windows/$entry.html") ||
    differs+=(page)
  if [ ${#differs[@]} -gt 0 ]; then
    differing=$((differing + 1))
    # The typed entry is on the screen's first row of the pass.
    echo "entry $entry ($(grep -m1 . "$work/linux/$entry.screen")): ${differs[*]} differ"
  fi
done
[ "$entries" -ge 30 ] || { echo "only $entries entries compared" >&2; exit 1; }
echo "$entries entries compared, $differing of them differ"
[ "$differing" -eq 0 ]
