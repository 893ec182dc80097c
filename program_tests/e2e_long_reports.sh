# What a terminal sends of itself types nothing however long it is: a report with 200
# numbers, and a title or a clipboard's answer of 5000 bytes, which is what the paste of
# a long title looks like.  Both come at once, as a paste does, and the entry stays
# empty until a key is typed.
# shellcheck source=program_tests/e2e_lib.sh
source "$(dirname "$0")/e2e_lib.sh"

# Sends the bytes that printf makes of its arguments to the pane in one piece.
SendAtOnce() {
  # shellcheck disable=SC2059
  printf "$@" >"$WorkDir/bytes"
  Tmux load-buffer -b bytes "$WorkDir/bytes"
  Tmux paste-buffer -d -r -b bytes
}

StartProgram
PassStartScreen
# ESC [ ? 999999999 ; ... ; 9 c
SendAtOnce '\033[?%s9c' "$(printf '999999999;%.0s' $(seq 200))"
# ESC ] 0 ; AAA...A BEL, and an OSC 52 answer ended by ESC \.
SendAtOnce '\033]0;%s\a' "$(printf 'A%.0s' $(seq 5000))"
SendAtOnce '\033]52;c;%s\033\\' "$(printf 'QUFB%.0s' $(seq 2000))"
Tmux send-keys -l "x"
WaitForRow 1 "Hodnota a jednotka:          x"
