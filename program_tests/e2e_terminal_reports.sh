# What a terminal sends of itself while a value is typed (an old-style mouse report, a
# title report ended by BEL or by ESC \, an SGR mouse click) types nothing: the entry
# reads as typed and the pass runs for it.
# shellcheck source=program_tests/e2e_lib.sh
source "$(dirname "$0")/e2e_lib.sh"

StartProgram
PassStartScreen
Tmux send-keys -l "12"
# ESC [ M, then button, column and row: " !!" at 1,1.
Tmux send-keys -H 1b 5b 4d 20 21 21
# ESC ] 0;title BEL, and ESC ] l title ESC \.
Tmux send-keys -H 1b 5d 30 3b 74 69 74 6c 65 07
Tmux send-keys -H 1b 5d 6c 74 69 74 6c 65 1b 5c
Tmux send-keys -l " k"
# ESC [ < 0 ; 5 ; 1 M and its release.
Tmux send-keys -H 1b 5b 3c 30 3b 35 3b 31 4d 1b 5b 3c 30 3b 35 3b 31 6d
Tmux send-keys -l "Ohm"
WaitForRow 1 "Hodnota a jednotka:          12 kOhm"
Tmux send-keys Enter
WaitForText "stiskem K program ukončíte"
ExpectRow 7 "Generování dokončeno, vygenerováno 48 kombinací"
