# Two copies of the Windows program in one folder, each under wine's settings of its
# own (WINEPREFIX), and so each with a wine server of its own, which shares nothing
# with the other but the files: the second stops at its start screen with run-time
# error 5, touching nothing, and the first runs its pass alone, every combination once.
# The second copy's settings are KOMBINACE_OTHER_WINE_PREFIX.
# shellcheck source=program_tests/e2e_lib.sh
source "$(dirname "$0")/../e2e_lib.sh"

FirstPrefix=$ProgramPrefix
OtherPrefix=${KOMBINACE_OTHER_WINE_PREFIX:?the wine settings of the second copy}

ProgramDir=$WorkDir/run
mkdir "$ProgramDir"
StartProgram
PassStartScreen
ProgramPrefix="$(cd "$(dirname "$0")" && pwd)/run-under-wine $OtherPrefix"
ExpectSecondCopyRefused
ProgramPrefix=$FirstPrefix

PassTwelveKiloOhmsAndEnd
