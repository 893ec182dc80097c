# A name held by something other than a regular file, beside a "primar" or not: it is
# no file left by an earlier run, so the start screen creates both files, and that
# creation stops the program with run-time error 5 after the banner, before the prompt,
# without waiting on a FIFO; the terminal is given back.
# shellcheck source=program_tests/e2e_lib.sh
source "$(dirname "$0")/e2e_lib.sh"

for setting in "fifo hodnoty.html, primar" "fifo hodnoty.html" "fifo primar, hodnoty.html" \
  "directory hodnoty.html, primar"; do
  kind=${setting%% *}
  rest=${setting#* }
  name=${rest%%,*}
  other=""
  [ "$rest" = "$name" ] || other=${rest#*, }
  if [ "$kind" = fifo ]; then mkfifo "$WorkDir/$name"; else mkdir "$WorkDir/$name"; fi
  [ -z "$other" ] || : >"$WorkDir/$other"
  echo "== $setting"
  StartProgram
  ExpectRunTimeError 005
  ExpectRow 1 " Lomary  a  Zorbiky  verze 2.2"
  ! ScreenHas "stiskni" || Fail "$setting: the prompt was shown"
  [ -p "$WorkDir/$name" ] || [ -d "$WorkDir/$name" ] || Fail "$setting: $name was replaced"
  ExpectTerminalGivenBack
  ClearForNextRun
done
