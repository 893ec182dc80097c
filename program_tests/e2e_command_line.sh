# The command line's two questions, asked without a terminal and in one, where a
# stopped run left both working files: --help and -h print the help, --version the
# version, each with exit code 0; anything else, or a second argument, one line on
# standard error and exit code 2.  None of them opens, creates or empties a working
# file.  Under a locale of ISO-8859-2 the answers are in that set, as the screen is.
# shellcheck source=program_tests/e2e_lib.sh
source "$(dirname "$0")/e2e_lib.sh"

cd "$WorkDir"
printf '%032d' 0 >primar
printf '<html>the last page</html>' >hodnoty.html
Before=$(ListDirectory "$WorkDir")

# Runs the program with the arguments, its output in out and err, in the locale of
# Locale when it is set; sets Status.
Locale=""
Run() {
  Status=0
  if [ -n "$Locale" ]; then
    env LOCPATH="$WorkDir/locales" LC_ALL="$Locale" "$Program" "$@" </dev/null >out 2>err ||
      Status=$?
  else
    "$Program" "$@" </dev/null >out 2>err || Status=$?
  fi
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
Run --help --version
grep -qF 'přijímá jen jeden argument, "--version" je navíc' err ||
  Fail "--help --version: not refused as a second argument: $(cat err)"

# The same answers in ISO-8859-2, to a file as to the terminal, line ends and all; the
# refusals too (á is E1, í ED, ý FD).  Where the program's C library has no converters
# (a cross build without them, cmake/cross_linux.cmake), the rest runs and the test
# ends as skipped.
if [ -n "${KOMBINACE_NO_CONVERTERS:-}" ]; then
  echo "no character-set converters for the program's C library: the answers in ISO-8859-2 are not tried" >&2
elif command -v localedef >/dev/null && mkdir "$WorkDir/locales" &&
  localedef -i cs_CZ -f ISO-8859-2 "$WorkDir/locales/cs_CZ.ISO-8859-2" 2>/dev/null; then
  Run --help
  mv out help-utf8
  Locale=cs_CZ.ISO-8859-2
  Run --help
  [ "$Status" = 0 ] || Fail "--help in ISO-8859-2: exit code $Status"
  iconv -f ISO-8859-2 -t UTF-8 out | diff help-utf8 - >&2 ||
    Fail "--help in ISO-8859-2 is not the help in that set"
  Run -x
  LC_ALL=C grep -qaF "$(printf 'nezn\341m\375 argument')" err ||
    Fail "the refusal in ISO-8859-2 is not in that set: $(od -c err)"
  # Without arguments, but with no terminal: the program's refusal to start, too.
  Run
  [ "$Status" = 1 ] || Fail "no terminal in ISO-8859-2: exit code $Status, expected 1"
  LC_ALL=C grep -qaF "$(printf 'standardn\355 vstup i v\375stup mus\355 b\375t termin\341l')" err ||
    Fail "the refusal to start in ISO-8859-2 is not in that set: $(od -c err)"
  Locale=""
  rm -r help-utf8 "$WorkDir/locales"
else
  echo "the locale cs_CZ.ISO-8859-2 cannot be made here: the answers in it are not tried" >&2
fi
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
WaitForText "ve zdrojích docs/navod.md."
ExpectTerminalGivenBack
diff <(echo "$Before") <(ListDirectory "$ProgramDir") >&2 || Fail "a working file was touched"
[ -z "${KOMBINACE_NO_CONVERTERS:-}" ] || exit 77
