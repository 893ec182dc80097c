# Keys as tmux sends them (its terminal is "screen"): function, cursor and editing
# keys as one key code, Esc on its own after the short wait, Czech letters in code
# page 852, and the control keys the terminal's modes must let through.
# shellcheck source=program_tests/e2e_lib.sh
source "$(dirname "$0")/e2e_lib.sh"

StartProgram
Count=0
# ExpectKey KEY SHOWN...: sends KEY (a tmux key name) and waits for what the scene
# shows for it.  The screen scrolls once it is full: the latest row is then row 24.
ExpectKey() {
  local key=$1
  shift
  Tmux send-keys "$key"
  for shown in "$@"; do
    Count=$((Count + 1))
    local row=$((Count < 24 ? Count : 24))
    WaitFor "\"$shown\" for $key" RowIs "$row" "$Count: $shown"
  done
}

ExpectKey F1 "code 59"
ExpectKey F5 "code 63"
ExpectKey F10 "code 68"
ExpectKey F11 "code 133"
ExpectKey F12 "code 134"
ExpectKey Up "code 72"
ExpectKey Down "code 80"
ExpectKey Left "code 75"
ExpectKey Right "code 77"
ExpectKey Home "code 71"
ExpectKey End "code 79"
ExpectKey PPage "code 73"
ExpectKey NPage "code 81"
ExpectKey IC "code 82"
ExpectKey DC "code 83"
ExpectKey C-Up "code 72"
ExpectKey Escape "char 27"
ExpectKey M-x "code 45"   # Alt and a key at once: one key code
ExpectKey M-1 "code 120"
ExpectKey Enter "char 13"
ExpectKey BSpace "char 127"
ExpectKey C-s "char 19"   # no XON/XOFF
ExpectKey C-q "char 17"
ExpectKey C-z "char 26"   # does not stop the program
ExpectKey 'C-\' "char 28"  # does not end it
ExpectKey C-v "char 22"
ExpectKey ě "char 216"
ExpectKey Ů "char 222"
ExpectKey € "char 254"    # not in the code page
ExpectKey q "char 113"
ExpectExit 0
ExpectTerminalGivenBack
