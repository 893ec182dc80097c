# A hard link swapped in under an opening, in a folder others may write without the
# sticky bit (mode 0777): a neighbour puts a hard link to a file elsewhere in place of
# a working file, and once the program has opened it, renames a file of his own over
# the name, so that the file elsewhere has one name again when the program looks at
# what it opened.  The program must refuse it (run-time error 5) and leave the file
# elsewhere as it was.  strace holds every opening of the working file's name for a few
# seconds after it is made, and the swap is made while the program holds the file
# elsewhere open in such an opening.  The neighbour is played by the test's own user:
# permissions play no part in the swap (the system's fs.protected_hardlinks keeps
# another user from linking a file he may not write, which is what lets the test make
# the link itself).
# shellcheck source=program_tests/e2e_lib.sh
source "$(dirname "$0")/e2e_lib.sh"

command -v strace >/dev/null || { echo "strace is needed to hold the openings" >&2; exit 77; }
strace -qq -o /dev/null true 2>/dev/null || { echo "strace cannot trace here" >&2; exit 77; }

# Long enough for the test to see the opening held and swap, even on a loaded machine.
HoldMicroseconds=3000000

# The program has stopped at the error or gone through the pass.
Settled() { ScreenHas "Runtime error" || ScreenHas "stiskem K program"; }

for name in primar hodnoty.html; do
  echo "== $name"
  MakeNeighbourhood
  # Both files left by a stopped run: the start opens each once and keeps them.
  : >"$ProgramDir/primar"
  : >"$ProgramDir/hodnoty.html"
  Before=$(ListDirectory "$Elsewhere")
  Thesis=$(stat -c '%d:%i' "$Elsewhere/thesis")
  # strace's own notes go to standard error, off the screen; the program writes none.
  ProgramPrefix="strace -f -qq -o $WorkDir/trace -e trace=openat \
-e inject=openat:delay_exit=$HoldMicroseconds -P $name"
  ProgramRedirects="2>$WorkDir/errors"
  StartProgram
  WaitForText "stiskni libovlnou"
  ln -f "$Elsewhere/thesis" "$ProgramDir/$name"
  PassStartScreen
  EnterValue "12 kOhm"
  Tracer=$(ProgramPid)
  WaitFor "the program under strace" ChildOf "$Tracer" >/dev/null
  Traced=$(ChildOf "$Tracer")
  WaitFor "the file elsewhere opened under $name" Holds "$Traced" "$Thesis"
  mv "$Neighbour/own" "$ProgramDir/$name"
  WaitFor "the end of the opening" Settled
  diff <(echo "$Before") <(ListDirectory "$Elsewhere") >&2 ||
    Fail "$name: the file elsewhere was changed"
  ExpectRunTimeError 005
  ExpectTerminalGivenBack
  ClearForNextRun
done
