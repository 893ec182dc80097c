# A "hodnoty.html" that cannot be written, replaced by a directory while the start
# screen waits with both files opened as found: the value entry and the search go
# through, and the first report stage, the first to create the page, finds the fault
# after its opening message, stopping with run-time error 5 and leaving the files as
# they are.
# shellcheck source=program_tests/e2e_lib.sh
source "$(dirname "$0")/e2e_lib.sh"

: >"$WorkDir/hodnoty.html"
: >"$WorkDir/primar"
StartProgram
WaitForText "stiskni libovlnou"
rm "$WorkDir/hodnoty.html"
mkdir "$WorkDir/hodnoty.html"
PassStartScreen
EnterValue "12 kOhm"
ExpectRunTimeError 005 9
# The whole way up to the report stage's first message, and nothing after it.
ExpectRow 5 "  rozsah hodnot od 10 na 3 do 10 na 5 Ohmů"
ExpectRow 7 "Generování dokončeno, vygenerováno 48 kombinací"
ExpectRow 8 "Probíhá filtrace a třídění nalezených výsledků"
! ScreenHas "stiskem K" || Fail "the closing prompt was shown"
[ -d "$WorkDir/hodnoty.html" ] && [ -z "$(ls -A "$WorkDir/hodnoty.html")" ] ||
  Fail "the directory hodnoty.html was touched"
# Nothing is cleaned up after a run-time error: the search's records stay.
[ "$(stat -c %s "$WorkDir/primar")" -eq $((48 * 32)) ] || Fail "primar does not hold the 48 records"
ExpectTerminalGivenBack
