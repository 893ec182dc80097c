# Whole passes through the report stage: after "12 kOhm" rows 8 and 9 show the stage's
# end and the closing prompt stands below it; the page on disk is complete while the
# program waits at the prompt; a second pass leaves only its own page; K ends the
# program with exit code 0 and no "primar".
# shellcheck source=tests/e2e_lib.sh
source "$(dirname "$0")/e2e_lib.sh"

Page="$WorkDir/hodnoty.html"
Closing='</td></tr></table></body></html>'

# Every line but the last ends in CR LF, the last has no line end, and every byte is
# ASCII.
ExpectWellFormedPage() {
  [ "$(tail -c ${#Closing} "$Page")" = "$Closing" ] || Fail "the page does not end in $Closing"
  LC_ALL=C awk 'BEGIN { RS = "\n" } !/\r$/ { bare++ } END { exit bare != 1 }' "$Page" ||
    Fail "a line of the page lacks its CR, or the last line has a line end"
  ! LC_ALL=C grep -q '[^ -~[:cntrl:]]' "$Page" || Fail "the page is not ASCII"
}

StartProgram
RunOnePass
ExpectRow 8 "Hodnoty uspořádány a přefiltrovány"
ExpectAttributes 8 "Hodnoty uspořádány a přefiltrovány" 96  # light cyan
ExpectRow 9 ""  # five brown blanks over the last progress figure, "100 %"
ExpectRow 10 "stiskem K program ukončíte"
ExpectAttributes 10 "stiskem K program ukončíte" 33  # brown
ExpectWellFormedPage
grep -qF "<h3>Generovany kombinace REZISTORU 12000.0 Ohmu,</h3>" "$Page" ||
  Fail "the page's heading does not name 12000.0 Ohmu"

Tmux send-keys x
WaitForText "Hodnota a jednotka:"
Tmux send-keys -l "94"
Tmux send-keys Enter
WaitForText "stiskem K program ukončíte"
ExpectWellFormedPage
grep -qF "<h3>Generovany kombinace REZISTORU 94.0 Ohmu,</h3>" "$Page" ||
  Fail "the second page's heading does not name 94.0 Ohmu"
[ "$(grep -c "<html>" "$Page")" = 1 ] || Fail "the page holds more than one pass"
! grep -qF "12000.0" "$Page" || Fail "the first pass's page survived the second"

Tmux send-keys K
ExpectExit 0
[ ! -e "$WorkDir/primar" ] || Fail "primar is still there"
ExpectWellFormedPage
