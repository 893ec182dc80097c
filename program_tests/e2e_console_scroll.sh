# Scrolling at row 25, a row and three rows at a time, and a text wrapping after
# column 80: the terminal shows the last 25 rows, each in its colour.
# shellcheck source=program_tests/e2e_lib.sh
source "$(dirname "$0")/e2e_lib.sh"

StartProgram
WaitForText "wrapped"
Expected=$(
  for line in $(seq 12 30); do echo "line $line"; done
  printf 'a%.0s' $(seq 80); echo
  printf 'b%.0s' $(seq 80); echo
  printf 'c%.0s' $(seq 80); echo
  echo "0123456789abcdefghijklmnopqrstuvwxyz0123456789abcdefghijklmnopqrstuvwxyz01234567"
  echo "wrapped"
  echo
)
ExpectScreen "the last 25 rows" "$Expected"
# Line n is in colour n mod 15 + 1: 12 light magenta (95), 15 blue (34), 20 brown
# (33), 22 dark grey (90), 29 white (97).
ExpectAttributes 1 "line 12" 95
ExpectAttributes 4 "line 15" 34
ExpectAttributes 9 "line 20" 33
ExpectAttributes 11 "line 22" 90
ExpectAttributes 18 "line 29" 97
ExpectAttributes 21 "bbbb" 96
ExpectAttributes 24 "wrapped" 97+blink
ExpectCursor "1,25"
Tmux send-keys x
ExpectExit 0
ExpectTerminalGivenBack
