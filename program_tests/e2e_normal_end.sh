# Two passes, the first ended with Enter and the second with k: exit code 0, no
# "primar" left, the page of the last pass kept, the terminal usable, and the shell's
# prompt below the program's last line.
# shellcheck source=program_tests/e2e_lib.sh
source "$(dirname "$0")/e2e_lib.sh"

StartProgram
RunOnePass
ExpectRow 9 ""  # five brown blanks over the progress figure
ExpectRow 10 "stiskem K program ukončíte"
ExpectAttributes 10 "stiskem K program ukončíte" 33
Tmux send-keys Enter
WaitFor "a cleared screen for the next pass" ScreenLacks "stiskem K"
ExpectRow 1 "Hodnota a jednotka:"
EnterValue "1.0100n"
WaitForText "stiskem K program ukončíte"
Tmux send-keys k
ExpectExit 0
[ ! -e "$WorkDir/primar" ] || Fail "primar is still there"
grep -q "</html>" "$WorkDir/hodnoty.html" || Fail "hodnoty.html does not hold a whole page"
ExpectTerminalGivenBack
Last=$(Screen | grep -n "stiskem K program ukončíte" | cut -d: -f1)
Prompt=$(Screen | grep -n '^\$ ' | head -n 1 | cut -d: -f1)
[ "$Prompt" -gt "$Last" ] || Fail "the shell's prompt is on row $Prompt, over the program's row $Last"
