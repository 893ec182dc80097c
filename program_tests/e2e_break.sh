# Ctrl-C, at a key read or in the middle of a typed line: "^C", exit code 255, the
# working files left as they are, and the terminal given back.
# shellcheck source=program_tests/e2e_lib.sh
source "$(dirname "$0")/e2e_lib.sh"

# At the start screen's prompt.  The prompt shows before its line end is written, and a
# Ctrl-C noticed at that write would put "^C" at the end of row 6: wait for the cursor
# to stand on row 7, where the key read waits.
CursorIs() { [ "$(CursorAt)" = "$1" ]; }
StartProgram
WaitForText "stiskni libovlnou"
WaitFor "the cursor at the start of row 7" CursorIs 1,7
Tmux send-keys C-c
ExpectExit 255
ExpectRow 7 "^C"
[ -e "$WorkDir/primar" ] || Fail "primar was erased"
ExpectTerminalGivenBack
ClearForNextRun

# In the middle of the value entry's line.
StartProgram
PassStartScreen
Tmux send-keys -l "12 k"
WaitForText "12 k"
Tmux send-keys C-c
ExpectExit 255
WaitForText "^C"
[ -e "$WorkDir/primar" ] || Fail "primar was erased"
ExpectTerminalGivenBack
