# "primar" made read-only while the program waits at the closing prompt: K does not
# erase it but stops with run-time error 5.  Run as an ordinary user, since root may
# write any file; as root the program runs as nobody.
# shellcheck source=tests/e2e_lib.sh
source "$(dirname "$0")/e2e_lib.sh"

if [ "$(id -u)" = 0 ]; then
  id nobody >/dev/null 2>&1 || { echo "no user but root to run as" >&2; exit 77; }
  command -v setpriv >/dev/null || { echo "setpriv is needed to run as nobody" >&2; exit 77; }
  ProgramPrefix="setpriv --reuid=nobody --regid=$(id -g nobody) --clear-groups"
  # nobody makes its files in a directory of its own under the test's.
  chmod 755 "$WorkDir"
  ProgramDir=$WorkDir/run
  mkdir "$ProgramDir"
  chown nobody "$ProgramDir"
fi

StartProgram
RunOnePass
chmod 444 "$ProgramDir/primar"
Tmux send-keys K
WaitForText "Runtime error 005 at "
ExpectExit 5
Screen | grep -qE '^Runtime error 005 at [0-9A-F]{4}:[0-9A-F]{4}\.$' ||
  Fail "the report line is not \"Runtime error 005 at LLLL:LLLL.\""
[ -f "$ProgramDir/primar" ] || Fail "the read-only primar was erased"
ExpectCompletePage "$ProgramDir/hodnoty.html"
ExpectTerminalGivenBack
