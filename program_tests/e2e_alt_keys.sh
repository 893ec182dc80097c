# Alt with a key at the closing prompt is one key: it starts another pass, as any key
# but K does, and nothing of it reaches the next entry; not even Alt-K ends the program.
# shellcheck source=program_tests/e2e_lib.sh
source "$(dirname "$0")/e2e_lib.sh"

StartProgram
RunOnePass
for key in M-k M-K; do
  Tmux send-keys "$key"
  WaitFor "a cleared screen for the next pass after $key" ScreenLacks "stiskem K"
  EnterValue "94"
  WaitForText "stiskem K program ukončíte"
  ExpectRow 1 "Hodnota a jednotka:          94"
done
grep -qF "REZISTORU 94.0 Ohmu" "$WorkDir/hodnoty.html" || Fail "the page is not that of 94"
EndAtThePrompt
