# "primar" made read-only while the program waits at the closing prompt: K does not
# erase it but stops with run-time error 5.  Run as an ordinary user, since root may
# write any file; as root the program runs as nobody.
# shellcheck source=program_tests/e2e_lib.sh
source "$(dirname "$0")/e2e_lib.sh"

# nobody makes its files in a directory of its own under the test's.
[ "$(id -u)" != 0 ] || RunAsNobody

StartProgram
RunOnePass
chmod 444 "$ProgramDir/primar"
Tmux send-keys K
ExpectRunTimeError 005
[ -f "$ProgramDir/primar" ] || Fail "the read-only primar was erased"
ExpectCompletePage "$ProgramDir/hodnoty.html"
ExpectTerminalGivenBack
