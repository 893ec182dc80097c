# Another user cannot keep the owner out of the program's folder: a lock on the folder
# held by another user (flock, as anyone who may read the folder can take it) leaves
# the program's start as it is, to its prompt and a whole pass.  The neighbour is
# nobody, so the test runs only where it can become nobody.
# shellcheck source=program_tests/e2e_lib.sh
source "$(dirname "$0")/e2e_lib.sh"

[ "$(id -u)" = 0 ] || { echo "only root can act as another user here" >&2; exit 77; }
id nobody >/dev/null 2>&1 || { echo "no user nobody" >&2; exit 77; }
command -v setpriv >/dev/null || { echo "setpriv is needed to run as nobody" >&2; exit 77; }
command -v flock >/dev/null || { echo "flock is needed" >&2; exit 77; }

chmod 755 "$WorkDir"
ProgramDir=$WorkDir/run
mkdir "$ProgramDir" "$WorkDir/notes"
chmod 755 "$ProgramDir"
chmod 777 "$WorkDir/notes"
# The test's folder lies where nobody can reach it when the temporary folder is inside a
# folder only its owner may enter (a clone under a folder of mode 0700 run without a
# private /tmp).
setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups \
  test -r "$ProgramDir" -a -x "$ProgramDir" -a -w "$WorkDir/notes" ||
  { echo "nobody cannot reach $WorkDir here" >&2; exit 77; }
# The neighbour's lock holds until the test ends: its process is killed then.
setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups \
  flock -n "$ProgramDir" sh -c "echo locked > '$WorkDir/notes/neighbour'; exec sleep 600" \
  </dev/null >/dev/null 2>&1 &
Neighbour=$!
# The lock goes with flock and the command it waits for.
trap 'pkill -P $Neighbour 2>/dev/null || true; kill $Neighbour 2>/dev/null || true; CleanUp' EXIT
WaitFor "the neighbour's lock" test -s "$WorkDir/notes/neighbour"

StartProgram
RunOnePass
ExpectCompletePage "$ProgramDir/hodnoty.html"
EndAtThePrompt
