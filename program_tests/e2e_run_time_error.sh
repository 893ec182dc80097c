# A directory named "primar" cannot be created as a file: the start screen stops with
# run-time error 5, after the banner and before the prompt, and gives the terminal back.
# shellcheck source=program_tests/e2e_lib.sh
source "$(dirname "$0")/e2e_lib.sh"

mkdir "$WorkDir/primar"
StartProgram
ExpectRunTimeError 005
ExpectRow 1 " Lomary  a  Zorbiky  verze 2.2"
ExpectRow 4 "    made by Zbrindl"
! ScreenHas "stiskni" || Fail "the prompt was shown"
[ -d "$WorkDir/primar" ] || Fail "the directory primar was touched"
[ ! -e "$WorkDir/hodnoty.html" ] || Fail "hodnoty.html was created after the failure"
ExpectTerminalGivenBack
