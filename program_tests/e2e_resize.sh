# Resizing the terminal, while the program waits for a key and while it searches,
# leaves it working, and at 80 x 25 again the screen is whole.
# shellcheck source=program_tests/e2e_lib.sh
source "$(dirname "$0")/e2e_lib.sh"

StartProgram
WaitForText "stiskni libovlnou"
Before=$(Screen)
for size in 100x30 50x12 20x5 80x25; do
  Tmux resize-window -x "${size%x*}" -y "${size#*x}"
  WaitFor "the banner at $size" ScreenHas " Lomary "
done
WaitForScreen "the start screen redrawn whole" "$Before"

PassStartScreen
EnterValue "12 kOhm"
for size in 70x20 90x28 80x25; do Tmux resize-window -x "${size%x*}" -y "${size#*x}"; done
WaitForText "stiskem K program ukončíte"
ExpectRow 1 "Hodnota a jednotka:          12 kOhm"
ExpectRow 10 "stiskem K program ukončíte"
EndAtThePrompt
