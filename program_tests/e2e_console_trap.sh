# A fault that the processor traps while the console has the terminal (an integer
# division by zero) stays the run-time error it is without one: "Runtime error 200",
# exit code 200, with the terminal given back.
# shellcheck source=program_tests/e2e_lib.sh
source "$(dirname "$0")/e2e_lib.sh"

TrappedOrNot() { [ -s "$WorkDir/status" ] || ScreenHas "no trap"; }
StartProgram
WaitFor "the division's end" TrappedOrNot
if ScreenHas "no trap"; then
  echo "nothing traps an integer division by zero here" >&2
  exit 77
fi
ExpectRunTimeError 200 2
ExpectTerminalGivenBack
