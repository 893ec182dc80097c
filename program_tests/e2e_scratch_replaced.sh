# A start refused at the page, in a folder others may write without the sticky bit
# (mode 0777), empty but for a "hodnoty.html" that is a hard link to a file elsewhere:
# the program makes "primar", and while it opens the page (which it then refuses), a
# neighbour renames a file of his own over the "primar" just made.  The erase that the
# refusal owes must leave the neighbour's file as it is: the program stops with
# run-time error 5, "primar" is the neighbour's file with its bytes, and the file
# elsewhere is unchanged.  strace holds every opening of the page's name for a few
# seconds, and the rename is made while the program holds the page open in the second
# of them (the first, the tentative one, has ended before "primar" is made).  The
# neighbour is played by the test's own user, as in e2e_swapped_link.sh.
# shellcheck source=program_tests/e2e_lib.sh
source "$(dirname "$0")/e2e_lib.sh"

command -v strace >/dev/null || { echo "strace is needed to hold the openings" >&2; exit 77; }
strace -qq -o /dev/null true 2>/dev/null || { echo "strace cannot trace here" >&2; exit 77; }

# Long enough for the test to see the opening held and rename, even on a loaded machine.
HoldMicroseconds=3000000

MakeNeighbourhood
ln "$Elsewhere/thesis" "$ProgramDir/hodnoty.html"
Before=$(ListDirectory "$Elsewhere")
Thesis=$(stat -c '%d:%i' "$Elsewhere/thesis")
ProgramPrefix="strace -f -qq -o $WorkDir/trace -e trace=openat \
-e inject=openat:delay_exit=$HoldMicroseconds -P hodnoty.html"
ProgramRedirects="2>$WorkDir/errors"
StartProgram
Tracer=$(ProgramPid)
WaitFor "the program under strace" ChildOf "$Tracer" >/dev/null
Traced=$(ChildOf "$Tracer")
WaitFor "primar made" test -e "$ProgramDir/primar"
WaitFor "the page opened after primar was made" Holds "$Traced" "$Thesis"
mv "$Neighbour/own" "$ProgramDir/primar"
ExpectRunTimeError 005
[ "$(cat "$ProgramDir/primar" 2>/dev/null)" = "the neighbour's own" ] ||
  Fail "the neighbour's file under primar was erased or changed"
diff <(echo "$Before") <(ListDirectory "$Elsewhere") >&2 || Fail "the file elsewhere was changed"
ExpectTerminalGivenBack
