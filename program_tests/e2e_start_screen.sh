# The start screen's rows, colours and cursor, and the rising signal before the prompt.
# shellcheck source=program_tests/e2e_lib.sh
source "$(dirname "$0")/e2e_lib.sh"

StartProgram
WaitForText "Lomary"
BannerSeen=$(NowMilliseconds)
until ScreenHas "stiskni libovlnou"; do
  [ $(($(NowMilliseconds) - BannerSeen)) -lt $((WaitSeconds * 1000)) ] || Fail "no prompt"
  sleep 0.005
done
PromptSeen=$(NowMilliseconds)
Started=$(($(cat "$WorkDir/started") / 1000000))
# The three tones of 100 ms come before the prompt.  The prompt is seen a little after
# it appears, never before, so from the program's start it is at least 300 ms.
echo "start to prompt: $((PromptSeen - Started)) ms, banner seen to prompt seen: $((PromptSeen - BannerSeen)) ms"
[ $((PromptSeen - Started)) -ge 300 ] ||
  Fail "the prompt came $((PromptSeen - Started)) ms after the start, before the signal ended"

# capture-pane leaves out the blanks at the ends of rows.
ExpectRow 1 " Lomary  a  Zorbiky  verze 2.2"
ExpectRow 2 "   tvořeno v prosinci 2009"
ExpectRow 3 "   zkompilováno 25.12.2009"
ExpectRow 4 "    made by Zbrindl"
ExpectRow 5 ""
ExpectRow 6 " stiskni libovlnou klávesu"
for row in $(seq 7 25); do ExpectRow "$row" ""; done

# ANSI 94 light blue, 37 light grey, 92 light green, 90 dark grey, 97 white.
ExpectAttributes 1 " Lomary " 94
ExpectAttributes 1 " a " 37
ExpectAttributes 1 " Zorbiky " 92
ExpectAttributes 1 " verze 2.2" 37
ExpectAttributes 2 "tvořeno v prosinci 2009" 90
ExpectAttributes 3 "zkompilováno 25.12.2009" 90
ExpectAttributes 4 "made by Zbrindl" 90
ExpectAttributes 6 "stiskni libovlnou klávesu" 97+blink

ExpectCursor "1,7"

# Both working files exist, empty, by the time the prompt is shown.
[ -f "$WorkDir/primar" ] && [ ! -s "$WorkDir/primar" ] || Fail "no empty primar"
[ -f "$WorkDir/hodnoty.html" ] && [ ! -s "$WorkDir/hodnoty.html" ] || Fail "no empty hodnoty.html"
