# A limit on open files (ulimit -n) too tight for the start, in an empty folder: the
# start stops with run-time error 4 and leaves the folder empty, whichever of its
# openings the limit stops (the scratch file's, its claim's, the page's); from the
# lowest limit that lets the start through, the prompt shows with both working files
# there.  The limits are tried from 3 up; where the program itself cannot start under
# a limit (an emulator needs files of its own), that limit proves nothing and is
# passed over.
# shellcheck source=program_tests/e2e_lib.sh
source "$(dirname "$0")/e2e_lib.sh"

# StartLimited LIMIT: the program under the limit, in an empty folder (made anew for
# every run, in the folder that each run empties).  A cross-built program is started by
# its emulator straight away: the script that starts it elsewhere runs under /bin/sh,
# which cannot start at all under a limit below 11.
StartLimited() {
  local run='"$@"'
  [ -z "${E2E_PROGRAM_EMULATOR:-}" ] || run="$E2E_PROGRAM_EMULATOR '$BuiltProgram'"
  printf '#!/bin/bash\nulimit -n %s\nexec %s\n' "$1" "$run" >"$WorkDir/limited"
  chmod +x "$WorkDir/limited"
  ProgramPrefix=$WorkDir/limited
  ProgramDir=$WorkDir/run
  mkdir "$ProgramDir"
  StartProgram
}

# The start has ended at its prompt or with a report.
Settled() { ScreenHas "stiskni libovlnou" || test -s "$WorkDir/status"; }

Refusals=0
for ((limit = 3; limit <= 64; ++limit)); do
  StartLimited "$limit"
  WaitFor "the start under a limit of $limit files" Settled
  if ScreenHas "stiskni libovlnou"; then
    [ -f "$ProgramDir/primar" ] && [ -f "$ProgramDir/hodnoty.html" ] ||
      Fail "a limit of $limit: the prompt without both working files: $(ls -A "$ProgramDir")"
    break
  fi
  if ScreenHas "Runtime error"; then
    ExpectRunTimeError 004
    Refusals=$((Refusals + 1))
  fi
  [ -z "$(ls -A "$ProgramDir")" ] ||
    Fail "a limit of $limit: the refused start left $(ls -A "$ProgramDir")"
  ClearForNextRun
done
ScreenHas "stiskni libovlnou" || Fail "no limit up to $limit let the start through"
[ "$Refusals" -gt 0 ] || Fail "no limit stopped the start with run-time error 4"
echo "$Refusals limits stopped the start with run-time error 4; $limit let it through"
Tmux send-keys x
WaitForRow 1 "Hodnota a jednotka:"
kill -s TERM "$(ProgramPid)"
ExpectExit 143
ExpectTerminalGivenBack
