# Any key at the start screen goes on to the value entry, and a key with a sequence
# (function, cursor or Alt key) counts as one key: nothing of it reaches the entry.
# shellcheck source=program_tests/e2e_lib.sh
source "$(dirname "$0")/e2e_lib.sh"

for key in x Enter Escape Space F1 F12 Up Home BSpace ě M-x M-K M-5; do
  StartProgram
  PassStartScreen "$key"
  EnterValue "12 kOhm"
  WaitForText "povolená odchylka"
  ExpectValue "after key $key row 1" "Hodnota a jednotka:          12 kOhm" ScreenRow 1
  ClearForNextRun
done
