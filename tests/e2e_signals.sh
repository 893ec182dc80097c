# SIGTERM, SIGHUP and SIGQUIT end the program with the usual status (128 + the signal)
# and give the terminal back first.
# shellcheck source=tests/e2e_lib.sh
source "$(dirname "$0")/e2e_lib.sh"

for signal in TERM:143 HUP:129 QUIT:131; do
  StartProgram
  WaitForText "stiskni libovlnou"
  Tmux send-keys x
  WaitForText "Hodnota a jednotka:"
  kill -s "${signal%:*}" "$(ProgramPid)"
  ExpectExit "${signal#*:}"
  ExpectTerminalGivenBack
  Tmux kill-server
  rm -f "$WorkDir"/*
done
