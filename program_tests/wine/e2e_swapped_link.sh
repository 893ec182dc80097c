# A neighbour's swap under an opening of a working file, in a folder others may write
# without the sticky bit (mode 0777), played by a Unix process as under wine it would
# be: a hard link to a file elsewhere is put in place of a working file, and once the
# program has opened it, the neighbour renames a file of his own over the name, so that
# the file elsewhere has one name again when the program looks at what it opened.  The
# program must refuse it (run-time error 5) and leave the file elsewhere as it was: at
# the start (the creation of hodnoty.html), during a pass (the creation of primar) and
# at report time (the creation of hodnoty.html).  And when a start is refused, the
# primar it has just made is erased, but not a file that the neighbour has renamed over
# it meanwhile.  The program is a copy that holds the chosen opening until the test
# has acted (program_tests/wine/held_opening.cc).
# shellcheck source=program_tests/e2e_lib.sh
source "$(dirname "$0")/../e2e_lib.sh"

WinePrefix=$ProgramPrefix
Thesis='a thesis, kept elsewhere'
Own="the neighbour's own"

# The program has stopped at the error, or gone on to a prompt: the start screen's or
# the closing one.
Settled() {
  ScreenHas "Runtime error" || ScreenHas "stiskni libovlnou" || ScreenHas "stiskem K program"
}

# RunCase WHAT LEFT HELD LINKED-AT SWAPPED: the files left in the folder at the start
# (none, or both empty), the opening held (NAME:N), when the hard link to the file
# elsewhere is put under the held opening's name (start: before the program starts,
# prompt: at the start screen), and the name the neighbour renames his file over while
# the opening is held.
RunCase() {
  local what=$1 left=$2 held=$3 linkedAt=$4 swapped=$5
  local name=${held%:*}
  echo "== $what"
  ProgramDir=$WorkDir/shared
  Elsewhere=$WorkDir/home
  mkdir "$ProgramDir" "$Elsewhere" "$WorkDir/neighbour"
  chmod 0777 "$ProgramDir"
  printf '%s\n' "$Thesis" >"$Elsewhere/thesis"
  printf '%s\n' "$Own" >"$WorkDir/neighbour/own"
  if [ "$left" = both ]; then
    : >"$ProgramDir/primar"
    : >"$ProgramDir/hodnoty.html"
  fi
  [ "$linkedAt" != start ] || ln -f "$Elsewhere/thesis" "$ProgramDir/$name"
  Before=$(ListDirectory "$Elsewhere")
  ProgramPrefix="env KOMBINACE_HELD_OPENING=$held KOMBINACE_HELD_MARKER=$WorkDir/held $WinePrefix"
  StartProgram
  if [ "$linkedAt" = prompt ]; then
    WaitForText "stiskni libovlnou"
    ln -f "$Elsewhere/thesis" "$ProgramDir/$name"
    PassStartScreen
    EnterValue "12 kOhm"
  fi
  WaitFor "the opening $held held" test -e "$WorkDir/held"
  mv -f "$WorkDir/neighbour/own" "$ProgramDir/$swapped"
  rm "$WorkDir/held"
  WaitFor "the end of the opening" Settled
  diff <(echo "$Before") <(ListDirectory "$Elsewhere") >&2 ||
    Fail "$what: the file elsewhere was changed"
  ExpectRunTimeError 005
  if [ "$swapped" != "$name" ]; then
    [ "$(cat "$ProgramDir/$swapped")" = "$Own" ] ||
      Fail "$what: the neighbour's file renamed over $swapped is gone or changed"
  fi
  ExpectTerminalGivenBack
  ClearForNextRun
}

RunCase "hodnoty.html at the start" none hodnoty.html:2 start hodnoty.html
RunCase "primar during a pass" both primar:2 prompt primar
RunCase "hodnoty.html at report time" both hodnoty.html:2 prompt hodnoty.html
RunCase "primar renamed over while a refused start opens hodnoty.html" none hodnoty.html:2 \
  start primar
