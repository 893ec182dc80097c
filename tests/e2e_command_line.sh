# The command line's two questions, asked without a terminal and in one, where a
# stopped run left both working files: --help and -h print the help, --version the version, each with
# exit code 0; anything else one line on standard error and exit code 2.  None of them
# opens, creates or empties a working file.
# shellcheck source=tests/e2e_lib.sh
source "$(dirname "$0")/e2e_lib.sh"

cd "$WorkDir"
printf '%032d' 0 >primar
printf '<html>the last page</html>' >hodnoty.html
Before=$(ListDirectory "$WorkDir")

# Runs the program with the arguments, its output in out and err; sets Status.
Run() {
  Status=0
  "$Program" "$@" </dev/null >out 2>err || Status=$?
}

for argument in --help -h; do
  Run "$argument"
  [ "$Status" = 0 ] || Fail "$argument: exit code $Status"
  grep -q "^Použití:" out || Fail "$argument: no help on standard output: $(cat out)"
  [ ! -s err ] || Fail "$argument: wrote to standard error: $(cat err)"
done
Run --version
[ "$Status" = 0 ] || Fail "--version: exit code $Status"
grep -qE '^kombinace [0-9]+\.[0-9]+\.[0-9]+$' out || Fail "--version printed: $(cat out)"
for arguments in "-x" "--help extra" "12"; do
  # shellcheck disable=SC2086
  Run $arguments
  [ "$Status" = 2 ] || Fail "\"$arguments\": exit code $Status, expected 2"
  [ "$(wc -l <err)" = 1 ] || Fail "\"$arguments\": not one line on standard error: $(cat err)"
  [ ! -s out ] || Fail "\"$arguments\": wrote to standard output"
done
rm out err
diff <(echo "$Before") <(ListDirectory "$WorkDir") >&2 || Fail "a working file was touched"

# In a terminal, --help prints the help there and leaves the terminal and the files as
# they were.
ProgramDir=$WorkDir/run
mkdir "$ProgramDir"
mv primar hodnoty.html "$ProgramDir/"
Before=$(ListDirectory "$ProgramDir")
Argument=--help
StartProgram
ExpectExit 0
WaitForText "Použití:"
WaitForText "navod.txt v archivu pro Windows."
ExpectTerminalGivenBack
diff <(echo "$Before") <(ListDirectory "$ProgramDir") >&2 || Fail "a working file was touched"
