# A "hodnoty.html" that cannot be written while "primar" is there: the start screen
# opens both as found, and the page is made a directory before the first pass, so the
# first report stage is the first to create the page, and stops with run-time error 5
# after its opening message.
# shellcheck source=tests/e2e_lib.sh
source "$(dirname "$0")/e2e_lib.sh"

touch "$WorkDir/primar" "$WorkDir/hodnoty.html"
StartProgram
WaitForText "stiskni libovlnou"
rm "$WorkDir/hodnoty.html"
mkdir "$WorkDir/hodnoty.html"
Tmux send-keys x
WaitForText "Hodnota a jednotka:"
Tmux send-keys -l "12 kOhm"
Tmux send-keys Enter
WaitForText "Runtime error 005 at "
ExpectExit 5
Screen | grep -qE '^Runtime error 005 at [0-9A-F]{4}:[0-9A-F]{4}\.$' ||
  Fail "the report line is not \"Runtime error 005 at LLLL:LLLL.\""
ExpectRow 8 "Probíhá filtrace a třídění nalezených výsledků"
! ScreenHas "stiskem K" || Fail "the closing prompt was shown"
[ -d "$WorkDir/hodnoty.html" ] || Fail "the directory hodnoty.html was touched"
[ -e "$WorkDir/primar" ] || Fail "primar was erased, though nothing is cleaned up"
ExpectTerminalGivenBack
