# A terminal smaller than 80 x 25 shows what fits and the program works on; growing it
# to 80 x 25 while the program waits brings the whole screen back.
# shellcheck source=program_tests/e2e_lib.sh
source "$(dirname "$0")/e2e_lib.sh"

# 60 x 20: every row a pass uses still fits.
StartProgram 60 20
RunOnePass
ExpectRow 1 "Hodnota a jednotka:          12 kOhm"
EndAtThePrompt
ClearForNextRun

# 24 x 6: the banner is cut, the prompt is on the last row.
StartProgram 24 6
WaitForText "stiskni libovlnou"
ExpectRow 1 " Lomary  a  Zorbiky  ver"
PassStartScreen
EnterValue "12 kOhm"
WaitFor "the report" grep -q "</html>" "$WorkDir/hodnoty.html"
Tmux resize-window -x 80 -y 25
WaitForText "stiskem K program ukončíte"
ExpectRow 1 "Hodnota a jednotka:          12 kOhm"
ExpectRow 10 "stiskem K program ukončíte"
EndAtThePrompt
