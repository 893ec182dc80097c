# Stopped from outside (SIGTSTP) under an interactive shell with job control, then
# brought back with fg: the terminal is the shell's while the program is stopped, and
# afterwards the program has it again, keys one by one and unechoed, with the whole
# screen drawn anew from the program's own; the entry goes on where it was.
# shellcheck source=program_tests/e2e_lib.sh
source "$(dirname "$0")/e2e_lib.sh"

# An interactive bash in the pane, with the program started from it as a job.
Tmux -u -f /dev/null new-session -d -x 80 -y 25 "env PS1='$ ' bash --norc --noprofile -i"
WaitForRow 1 '$'
Type() {
  Tmux send-keys -l -- "$1"
  Tmux send-keys Enter
}
Type "cd '$WorkDir' && stty -a > before && clear"
WaitFor "the modes before the start" test -s "$WorkDir/before"
Type "sh -c 'echo \$\$ > pid; exec \"\$0\"' '$Program'"

ShellPromptBelowRow1() { Screen | tail -n +2 | grep -q '^\$ *$'; }

# StopAndContinue: the program stops and the shell takes over below its text; fg
# brings back exactly the screen the program had.
StopAndContinue() {
  local before
  before=$(Screen)
  kill -s TSTP "$(ProgramPid)"
  WaitForText "Stopped"
  WaitFor "the shell's prompt below the program's text" ShellPromptBelowRow1
  Type "fg"
  WaitForScreen "the program's screen drawn anew" "$before"
}

PassStartScreen
Tmux send-keys -l "12 k"
WaitForRow 1 "Hodnota a jednotka:          12 k"
StopAndContinue
# The line goes on unechoed by the terminal, in the program's own echo.
Tmux send-keys -l "Ohm"
Tmux send-keys Enter
WaitForText "stiskem K program ukončíte"
ExpectRow 1 "Hodnota a jednotka:          12 kOhm"
StopAndContinue
# One key, without Enter, answers the prompt.
Tmux send-keys k
Pid=$(ProgramPid)
WaitFor "the program to end" sh -c "! kill -0 $Pid 2>/dev/null"
Type 'echo "exit=$?" > status; stty -a > after'
ExpectExit 0
ExpectTerminalGivenBack
