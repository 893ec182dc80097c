#!/usr/bin/env bash
# same_pages.sh [--run-with COMMAND] [--random COUNT] OTHER_PASS_FILES LINUX_PASS_FILES:
# runs the table of passes of pass_files.cc with another build (by default the Windows
# build under wine; with --run-with, under COMMAND, split at blanks, such as
# "qemu-aarch64 -L /usr/aarch64-linux-gnu", or directly with --run-with "") and with the
# native Linux x86-64 build, each in a folder of its own, and compares what they leave:
# the scratch files, the screens and the pages byte for byte (the passes give every page
# one background colour).  --random COUNT adds COUNT entries drawn
# from a fixed seed.  Prints one line per entry that differs and fails if any does.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
runner=default
more=()
while [ $# -gt 2 ]; do
  case $1 in
    --run-with) runner=$2; shift 2 ;;
    --random) more=("$2" 1987); shift 2 ;;
    *) echo "same_pages.sh: unknown option $1" >&2; exit 2 ;;
  esac
done
other=$(realpath "$1")
linux=$(realpath "$2")
work=$(mktemp -d "${TMPDIR:-/tmp}/kombinace-same-XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir "$work/other" "$work/linux"
if [ "$runner" = default ]; then
  prefix=${KOMBINACE_WINE_PREFIX:-$(dirname "$other")/../wine-prefix}
  (cd "$work/other" && "$here/../wine/run-under-wine" "$prefix" "$other" "${more[@]}" >/dev/null)
else
  read -r -a command <<<"$runner"
  (cd "$work/other" && "${command[@]}" "$other" "${more[@]}" >/dev/null)
fi
(cd "$work/linux" && "$linux" "${more[@]}" >/dev/null)

entries=0
differing=0
for page in "$work/linux"/[0-9]*.html; do
  entry=$(basename "$page" .html)
  entries=$((entries + 1))
  differs=()
  cmp -s "$work/linux/$entry.primar" "$work/other/$entry.primar" || differs+=(primar)
  cmp -s "$work/linux/$entry.screen" "$work/other/$entry.screen" || differs+=(screen)
  cmp -s "$page" "$work/other/$entry.html" || differs+=(page)
  if [ ${#differs[@]} -gt 0 ]; then
    differing=$((differing + 1))
    # The typed entry is on the screen's first row of the pass.
    echo "entry $entry ($(grep -m1 . "$work/linux/$entry.screen")): ${differs[*]} differ"
  fi
done
[ "$entries" -ge $((30 + ${more[0]:-0})) ] || { echo "only $entries entries compared" >&2; exit 1; }
echo "$entries entries compared, $differing of them differ"
[ "$differing" -eq 0 ]
