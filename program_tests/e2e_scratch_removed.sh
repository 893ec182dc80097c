# "primar" removed while the program waits at the closing prompt: K fails to erase it,
# the program stops with run-time error 2, and nothing else in its directory is touched.
# shellcheck source=program_tests/e2e_lib.sh
source "$(dirname "$0")/e2e_lib.sh"

ProgramDir=$WorkDir/run
mkdir -p "$ProgramDir/parts"
printf 'notes\n' >"$ProgramDir/notes.txt"
printf 'kept\r\n' >"$ProgramDir/parts/list.txt"
: >"$ProgramDir/empty"
printf 'read only\n' >"$ProgramDir/fixed.txt"
chmod 444 "$ProgramDir/fixed.txt"
ln -s notes.txt "$ProgramDir/link"
# The picture beside the page, as a user would have it.
head -c 4096 /dev/urandom >"$ProgramDir/zapojeni.bmp"
Before=$(ListDirectory "$ProgramDir" primar hodnoty.html)

StartProgram
RunOnePass
ExpectCompletePage "$ProgramDir/hodnoty.html"
cp "$ProgramDir/hodnoty.html" "$WorkDir/page"
rm "$ProgramDir/primar"
Tmux send-keys K
ExpectRunTimeError 002 11
[ ! -e "$ProgramDir/primar" ] || Fail "primar was made again"
cmp -s "$ProgramDir/hodnoty.html" "$WorkDir/page" || Fail "the page was changed"
After=$(ListDirectory "$ProgramDir" primar hodnoty.html)
diff <(echo "$Before") <(echo "$After") >&2 || Fail "the directory was changed"
ExpectTerminalGivenBack
