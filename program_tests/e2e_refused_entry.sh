# Refused entries: the red message on row 5, the entry field of row 1 blanked and the
# cursor back at column 30 of row 1, as often as needed; the next good entry is accepted
# in the same pass, echoed in light grey, and its summary covers the message.
# shellcheck source=program_tests/e2e_lib.sh
source "$(dirname "$0")/e2e_lib.sh"

Message="Chybně zadaná hodnota, opakujte zadání"
# Entries whose number is zero or unreadable.  The empty line comes first: the message
# appearing is its only sign; every later refusal shows as row 1 being blanked again.
Refused=("" "abc" "0" "1.2.3" "-5" " 12k")

StartProgram
PassStartScreen
for entry in "${Refused[@]}"; do
  if [ -z "$entry" ]; then
    EnterValue ""
    WaitForRow 5 "$Message"
  else
    Tmux send-keys -l -- "$entry"
    WaitForRow 1 "Hodnota a jednotka:          $entry"
    Tmux send-keys Enter
    WaitForRow 1 "Hodnota a jednotka:"
  fi
  ExpectRow 5 "$Message"
  ExpectAttributes 5 "$Message" 31
  ExpectCursor "30,1"
  ExpectRow 6 ""
done

EnterValue "12 kOhm"
WaitForRow 5 "  rozsah hodnot od 10 na 3 do 10 na 5 Ohmů"
ExpectRow 1 "Hodnota a jednotka:          12 kOhm"
ExpectAttributes 1 "12 kOhm" 37
ExpectAttributes 5 "rozsah hodnot" 92
! ScreenHas "opakujte" || Fail "a trace of the refusal is left"
EndAtThePrompt
