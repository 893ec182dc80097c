# The bytes the program sends: the bell once for each signal (the rising one at the
# start, the generator's and the report's beeps), no control characters besides the
# ones the backend uses, and the terminal's settings put back once, at the end.
# shellcheck source=program_tests/e2e_lib.sh
source "$(dirname "$0")/e2e_lib.sh"

Count() { LC_ALL=C tr -cd "$1" < "$WorkDir/output" | wc -c; }

StartProgram 80 25 recorded
WaitForText "stiskni libovlnou"
# The recording may lag behind the screen; the program waits for a key, so no more bells
# come meanwhile.
ExpectValue "the number of bells of the rising signal" 1 Count '\a'
RunOnePass
ExpectValue "the number of bells in all" 3 Count '\a'
EndAtThePrompt
StopRecording

# Of the controls, only ESC, BEL, LF and CR.  The shell's own echo after the end is
# in the recording too, but it sends none of the others either.
Strays=$(LC_ALL=C tr -cd '\000-\006\010-\011\013-\014\016-\032\034-\037\177' < "$WorkDir/output" | wc -c)
[ "$Strays" -eq 0 ] || Fail "$Strays stray control characters in the output"
grep -qaF $'\e[?7l' "$WorkDir/output" || Fail "autowrap was not turned off"
grep -qaF $'\e[1;25r' "$WorkDir/output" || Fail "no scroll region of rows 1 to 25"
Ending=$(LC_ALL=C grep -aoF $'\e[0m\e[r\e[?7h\e[?25h' "$WorkDir/output" | wc -l)
[ "$Ending" -eq 1 ] || Fail "the terminal's settings were put back $Ending times"
