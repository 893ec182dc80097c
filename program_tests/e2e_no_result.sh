# An entry whose decade range is empty after the clamp ("10000M": decades 8 to 12,
# the upper end lowered to 7) finds nothing: the report's light red message on row 9,
# the closing prompt on rows 10 and 11, and a page that stops after its notes.
# shellcheck source=program_tests/e2e_lib.sh
source "$(dirname "$0")/e2e_lib.sh"

Page=$WorkDir/hodnoty.html

StartProgram
RunOnePass "10000M"

# The band line with its 30 trailing blanks is longer than a row, so the blanks wrap
# onto row 5 and the range line stands on row 6.
ExpectRow 2 "Generují se kombinace REZISTORů:"
ExpectRow 3 "  povolená odchylka:+- 0.2000000 %"
# The band of 10000M.
ExpectRowMatches 4 '^  tedy od 9995527864\.[0-9]{5} do 1000447213[56]\.[0-9]{5} Ohmů$'
ExpectRow 5 ""
ExpectRow 6 "  rozsah hodnot od 10 na 8 do 10 na 7 Ohmů"
ExpectRow 7 "Generování dokončeno, vygenerováno 0 kombinací"
# No final message of the report stage: its first one stays.
ExpectRow 8 "Probíhá filtrace a třídění nalezených výsledků"
ExpectRow 9 "Nenalezena žadná kombinace, změnte zadání"
ExpectAttributes 9 "Nenalezena žadná kombinace, změnte zadání" 91
ExpectRow 10 ""
ExpectRow 11 "stiskem K program ukončíte"
ExpectAttributes 11 "stiskem K program ukončíte" 33
ExpectCursor "1,12"

# The page ends with its notes, inside the open first row of the results table, with a
# line end; no section and no tail.
ExpectLinesEndInCrLf "$Page"
Ending='<th>odchylka</th></tr><tr><td></td></tr><tr align="center"><td>'
cmp -s <(tail -c $((${#Ending} + 2)) "$Page") <(printf '%s\r\n' "$Ending") ||
  Fail "the page does not end after the table head: ...$(tail -c 80 "$Page")"
grep -qF "<p>Program vygeneroval celkem 0 kombinaci, " "$Page" || Fail "the page's count is not 0"
! grep -qE '<hr>|</html>|zapojeni\.bmp' "$Page" || Fail "the page has a section or a tail"
[ -e "$WorkDir/primar" ] && [ ! -s "$WorkDir/primar" ] || Fail "primar is not there and empty"

Tmux send-keys K
ExpectExit 0
[ ! -e "$WorkDir/primar" ] || Fail "primar is still there"
ExpectTerminalGivenBack
