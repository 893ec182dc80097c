# With standard input or output not a terminal the program says so in one line on
# standard error, writes nothing else, and ends with a non-zero exit code.
# shellcheck source=program_tests/e2e_lib.sh
source "$(dirname "$0")/e2e_lib.sh"

ExpectRefusal() {
  local status=$1
  [ "$status" -ne 0 ] || Fail "exit code 0 without a terminal"
  [ "$(wc -l < "$WorkDir/err")" -eq 1 ] || Fail "standard error holds $(wc -l < "$WorkDir/err") lines"
  [ ! -s "$WorkDir/out" ] || Fail "something was written to standard output"
  [ ! -e "$WorkDir/primar" ] || Fail "the working files were opened"
}

cd "$WorkDir"
status=0
"$Program" < /dev/null > out 2> err || status=$?
ExpectRefusal "$status"

# Input from a terminal, output into a file.
ProgramRedirects="> out 2> err"
StartProgram
WaitForExit
status=$(sed 's/exit=//' "$WorkDir/status")
ExpectRefusal "$status"
