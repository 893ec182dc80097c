# Sourced by the scripts that make what a user gets (scripts/package,
# scripts/build-windows): every byte of it a function of the sources and the tools.
#
# SOURCE_DATE_EPOCH, the time every file of a package carries, is that of the last
# commit unless the caller set it; outside a git checkout, that of the changelog's
# last entry.
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  SOURCE_DATE_EPOCH=$(git log -1 --format=%ct 2>/dev/null ||
    date -d "$(sed -n 's/^ -- .*>  //p' packaging/changelog | head -n 1)" +%s)
fi
export SOURCE_DATE_EPOCH

# ZipFolder FOLDER ZIP: packs the files of FOLDER into ZIP (made anew), the names in
# byte order, each with SOURCE_DATE_EPOCH as its time and the modes an unpacked file
# gets, and without the extra fields that hold the owner and further times.
ZipFolder() {
  local folder=$1 zip
  zip=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
  rm -f "$zip"
  find "$folder" -type d -exec chmod 755 {} + -o -type f -exec chmod 644 {} +
  find "$folder" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
  # A zip's times are local times; TZ=UTC keeps them the same everywhere.
  (cd "$folder" && find . -type f | sed 's|^\./||' | LC_ALL=C sort |
    TZ=UTC zip -q -X -D -@ "$zip")
}

# CopyNotices FOLDER LINE-END PACKAGE...: the project's licence as FOLDER/LICENSE and
# the copyright of each Debian package whose library the program links in, the notice
# that must travel with it, as FOLDER/notices/PACKAGE; LINE-END ".txt" gives them
# Windows line ends and the ending .txt.
CopyNotices() {
  local folder=$1 crlf=$2 package
  shift 2
  mkdir -p "$folder/notices"
  Text() { if [ -n "$crlf" ]; then sed 's/$/\r/' "$1"; else cat "$1"; fi; }
  Text LICENSE >"$folder/LICENSE$crlf"
  for package in "$@"; do
    [ -f "/usr/share/doc/$package/copyright" ] ||
      { echo "no copyright of $package in /usr/share/doc" >&2; return 1; }
    Text "/usr/share/doc/$package/copyright" >"$folder/notices/$package$crlf"
  done
}
