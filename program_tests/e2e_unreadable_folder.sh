# Two copies in a folder its user may write but not read (mode 0333): the second still
# stops at its start screen with run-time error 5, touching nothing, and the first
# runs its pass undisturbed.  Permissions bind root in nothing, so both copies run as
# nobody, in a folder of nobody's.
# shellcheck source=program_tests/e2e_lib.sh
source "$(dirname "$0")/e2e_lib.sh"

[ "$(id -u)" = 0 ] || { echo "only root can run the copies as another user here" >&2; exit 77; }
RunAsNobody
chmod 0333 "$ProgramDir"

StartProgram
PassStartScreen
ExpectSecondCopyRefused

PassTwelveKiloOhmsAndEnd
ExpectTerminalGivenBack
