# A terminal that cannot show the screen, TERM unset, empty or "dumb": the program says
# so in one line on standard error, sends nothing to the terminal, leaves its modes and
# the directory as they were, and ends with exit code 1.
# shellcheck source=program_tests/e2e_lib.sh
source "$(dirname "$0")/e2e_lib.sh"

# The line goes to a file, so that the screen shows whether anything else was sent.
ProgramRedirects="2> err"
for term in dumb empty unset; do
  case $term in
    dumb) ProgramPrefix="env TERM=dumb" ;;
    empty) ProgramPrefix="env TERM=" ;;
    unset) ProgramPrefix="env -u TERM" ;;
  esac
  StartProgram
  ExpectExit 1
  [ "$(wc -l <"$WorkDir/err")" -eq 1 ] || Fail "TERM $term: standard error holds $(wc -l <"$WorkDir/err") lines"
  grep -q "TERM" "$WorkDir/err" || Fail "TERM $term: the line does not name TERM: $(cat "$WorkDir/err")"
  # Nothing before the shell's prompt on row 1.
  WaitForRow 1 '$'
  ! ScreenHas "Lomary" || Fail "TERM $term: the start screen was sent to the terminal"
  [ ! -e "$WorkDir/primar" ] || Fail "TERM $term: the working files were opened"
  ExpectTerminalGivenBack
  ClearForNextRun
done
