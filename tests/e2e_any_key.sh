# Any key at the start screen goes on to the value entry, and a key with a sequence
# (function, cursor or Alt key) counts as one key: nothing of it reaches the entry.
# shellcheck source=tests/e2e_lib.sh
source "$(dirname "$0")/e2e_lib.sh"

for key in x Enter Escape Space F1 F12 Up Home BSpace ě M-x M-K M-5; do
  StartProgram
  WaitForText "stiskni libovlnou"
  Tmux send-keys "$key"
  WaitForText "Hodnota a jednotka:"
  Tmux send-keys -l "12 kOhm"
  Tmux send-keys Enter
  WaitForText "povolená odchylka"
  row=$(ScreenRow 1)
  [ "$row" = "Hodnota a jednotka:          12 kOhm" ] || Fail "after key $key row 1 is \"$row\""
  Tmux kill-server
  rm -f "$WorkDir"/*
done
