# A whole pass for "12 kOhm" and what it leaves: the search's and the report's closing
# messages on rows 7 and 8, the closing prompt on rows 9 and 10, the scratch file and a
# complete page on disk while the program waits; each further pass, started by Enter or
# by any other key but K, leaves only its own page, and K ends with exit code 0,
# "primar" erased and the last page kept.
# shellcheck source=program_tests/e2e_lib.sh
source "$(dirname "$0")/e2e_lib.sh"

Page=$WorkDir/hodnoty.html
Scratch=$WorkDir/primar
RecordBytes=32

# The number of combinations in the search's closing message on row 7.
CountOnScreen() {
  ScreenRow 7 | sed -n 's/^Generování dokončeno, vygenerováno \([0-9]*\) kombinací$/\1/p'
}

# The page's own count, in its notes.
CountOnPage() {
  sed -n 's/.*<p>Program vygeneroval celkem \([0-9]*\) kombinaci, .*/\1/p' "$Page"
}

ExpectWaitingAfterPass() {
  local entry=$1 heading=$2 count
  WaitForText "stiskem K program ukončíte"
  # The search's closing message.
  ExpectRowMatches 7 '^Generování dokončeno, vygenerováno [0-9]+ kombinací$'
  count=$(CountOnScreen)
  ExpectAttributes 7 "Generování dokončeno" 95
  ExpectRow 8 "Hodnoty uspořádány a přefiltrovány"
  ExpectAttributes 8 "Hodnoty uspořádány a přefiltrovány" 96
  # Five blanks over the report's last progress figure, then the prompt in brown, and
  # the cursor waiting below it.
  ExpectRow 9 ""
  ExpectRow 10 "stiskem K program ukončíte"
  ExpectAttributes 10 "stiskem K program ukončíte" 33
  ExpectCursor "1,11"
  # While the program waits, both files hold this pass's results in full.
  [ "$(stat -c %s "$Scratch")" -eq $((count * RecordBytes)) ] ||
    Fail "primar has $(stat -c %s "$Scratch") bytes for $count combinations"
  ExpectCompletePage "$Page"
  [ "$(CountOnPage)" = "$count" ] || Fail "the page counts $(CountOnPage), the screen $count"
  grep -qF "<h3>Generovany kombinace $heading</h3>" "$Page" ||
    Fail "the page's heading is not \"$heading\" for $entry"
  [ "$(grep -o "<html>" "$Page" | wc -l)" -eq 1 ] || Fail "more than one page head in the file"
}

StartProgram
RunOnePass "12 kOhm"
ExpectWaitingAfterPass "12 kOhm" "REZISTORU 12000.0 Ohmu,"
[ "$(CountOnScreen)" = 48 ] || Fail "the search found $(CountOnScreen) combinations, expected 48"
ExpectRow 6 ""

# A second value with a shorter page: a page written over the first without being
# emptied would keep the first one's end.
FirstSize=$(stat -c %s "$Page")
Tmux send-keys Enter
WaitForRow 1 "Hodnota a jednotka:"
EnterValue "22"
ExpectWaitingAfterPass "22" "REZISTORU 22.0 Ohmu,"
[ "$(stat -c %s "$Page")" -lt "$FirstSize" ] || Fail "the second page is not the shorter one"
! grep -q "12000" "$Page" || Fail "the page holds figures of the first pass"

# A key other than K or Enter starts the next pass too.
Tmux send-keys x
WaitForRow 1 "Hodnota a jednotka:"
EnterValue "94"
ExpectWaitingAfterPass "94" "REZISTORU 94.0 Ohmu,"
! grep -qF "REZISTORU 22.0" "$Page" || Fail "the page holds the heading of the second pass"
cp "$Page" "$WorkDir/kept.html"

Tmux send-keys K
ExpectExit 0
[ ! -e "$Scratch" ] || Fail "primar is still there"
cmp -s "$Page" "$WorkDir/kept.html" || Fail "the page changed after the closing prompt"
ExpectTerminalGivenBack
