# The value entry's summary on rows 2 to 5, written over the help lines, in light green
# for a resistor and light blue for a capacitor; the entry echoed at column 30 of row 1
# in dark grey.  One pass per case, in one run: each pass starts from a cleared screen.
# shellcheck source=program_tests/e2e_lib.sh
source "$(dirname "$0")/e2e_lib.sh"

# entry | colour of the summary | rows 2 to 5.  The figures are the worked examples of
# the value entry: the tolerance figure is 1/DigitCount with DigitCount + 2 decimals,
# the bounds have DigitCount decimals, the decades are the exponent -+ DigitCount div 2.
Cases=(
  "12 kOhm|92|Generují se kombinace REZISTORů:|  povolená odchylka:+- 0.5000 %|  tedy od 11991.51 do 12008.49 Ohmů|  rozsah hodnot od 10 na 3 do 10 na 5 Ohmů"
  "0.55|92|Generují se kombinace REZISTORů:|  povolená odchylka:+- 0.250000 %|  tedy od 0.5497 do 0.5503 Ohmů|  rozsah hodnot od 10 na -3 do 10 na 1 Ohmů"
  "1.0100n|94|Generují se kombinace KONDENZáTORů:|  povolená odchylka:+- 0.16666667 %|  tedy od 0.001010 do 0.001010 mikroFarrad|  rozsah hodnot od 10 na -6 do 10 na 0 mikroFarrad"
)

StartProgram
PassStartScreen
for case in "${Cases[@]}"; do
  IFS='|' read -r entry colour heading tolerance band range <<<"$case"
  # The screen is cleared for every pass: row 1 holds only this pass's entry.
  WaitForRow 1 "Hodnota a jednotka:"
  EnterValue "$entry"
  WaitForRow 5 "$range"
  ExpectRow 1 "Hodnota a jednotka:          $entry"
  ExpectAttributes 1 "Hodnota a jednotka:" 37
  ExpectAttributes 1 "$entry" 90
  # The trailing blanks cover the longer help lines beneath, so nothing of them is left
  # after the texts.
  ExpectRow 2 "$heading"
  ExpectRow 3 "$tolerance"
  ExpectRow 4 "$band"
  ExpectAttributes 2 "$heading" "$colour"
  ExpectAttributes 3 "$tolerance" "$colour"
  ExpectAttributes 4 "$band" "$colour"
  ExpectAttributes 5 "$range" "$colour"
  WaitForText "stiskem K program ukončíte"
  if [ "$case" != "${Cases[-1]}" ]; then Tmux send-keys Enter; fi
done
EndAtThePrompt
