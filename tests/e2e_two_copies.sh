# Two copies in one directory: the second stops at its start screen with run-time
# error 5 before it touches either file, and the first runs its pass undisturbed.  Once
# the first has ended, a copy starts there again.
# shellcheck source=tests/e2e_lib.sh
source "$(dirname "$0")/e2e_lib.sh"

ProgramDir=$WorkDir/run
mkdir "$ProgramDir"
StartProgram
PassStartScreen
Before=$(ListDirectory "$ProgramDir")

# The second copy in a window of its own, with the same terminal size.
cat >"$WorkDir/second.sh" <<INNER
cd '$ProgramDir'
${ProgramPrefix} '$Program'
echo "exit=\$?" > '$WorkDir/second-status'
PS1='$ ' exec sh
INNER
Tmux new-window -d -t :1 "sh '$WorkDir/second.sh'"
SecondScreen() { Tmux capture-pane -p -t :1; }
WaitFor "the second copy to end" test -s "$WorkDir/second-status"
[ "$(cat "$WorkDir/second-status")" = "exit=5" ] ||
  Fail "the second copy ended with $(cat "$WorkDir/second-status"), expected exit=5"
SecondScreen | grep -qE '^Runtime error 005 at [0-9A-F]{4}:[0-9A-F]{4}\.$' ||
  Fail "the second copy's report line is not \"Runtime error 005 at LLLL:LLLL.\": $(SecondScreen)"
! SecondScreen | grep -q "stiskni" || Fail "the second copy showed its prompt"
diff <(echo "$Before") <(ListDirectory "$ProgramDir") >&2 || Fail "the second copy touched the files"

# The first goes on as if alone: every combination of its pass on its page.
EnterValue "12 kOhm"
WaitForText "stiskem K program ukončíte"
ExpectRow 7 "Generování dokončeno, vygenerováno 48 kombinací"
ExpectCompletePage "$ProgramDir/hodnoty.html"
Tmux send-keys K
ExpectExit 0
ExpectTerminalGivenBack

# The claim went with the first copy.
Tmux kill-server
rm -f "$WorkDir/status" "$WorkDir/pid"
StartProgram
WaitForText "stiskni libovlnou"
