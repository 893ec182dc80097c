# Two copies in one directory: the second stops at its start screen with run-time
# error 5 before it touches either file, and the first runs its pass undisturbed.  Once
# the first has ended, a copy starts there again.
# shellcheck source=program_tests/e2e_lib.sh
source "$(dirname "$0")/e2e_lib.sh"

ProgramDir=$WorkDir/run
mkdir "$ProgramDir"
StartProgram
PassStartScreen
ExpectSecondCopyRefused

# The first goes on as if alone: every combination of its pass on its page.
PassTwelveKiloOhmsAndEnd
ExpectTerminalGivenBack

# The claim went with the first copy.
StopServer
rm -f "$WorkDir/status" "$WorkDir/pid"
StartProgram
WaitForText "stiskni libovlnou"
