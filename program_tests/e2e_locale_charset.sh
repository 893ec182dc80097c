# Under a locale whose character set is ISO-8859-2 the program speaks it both ways: the
# start screen's Czech letters go out as that set's bytes, not as UTF-8, and a letter
# typed in it (ů, byte F9, on neither screen before) is echoed as itself, not as an
# unknown character.  The locale is made for the test alone, in a folder of its own.
# shellcheck source=program_tests/e2e_lib.sh
source "$(dirname "$0")/e2e_lib.sh"

command -v localedef >/dev/null || { echo "localedef is needed" >&2; exit 77; }
[ -z "${KOMBINACE_NO_CONVERTERS:-}" ] ||
  { echo "no character-set converters for the program's C library (see cmake/cross_linux.cmake)" >&2; exit 77; }
Locales=$WorkDir/locales
mkdir "$Locales"
localedef -i cs_CZ -f ISO-8859-2 "$Locales/cs_CZ.ISO-8859-2" 2>/dev/null ||
  { echo "the locale cs_CZ.ISO-8859-2 cannot be made here" >&2; exit 77; }
ProgramPrefix="env LOCPATH=$Locales LC_ALL=cs_CZ.ISO-8859-2"
ProgramDir=$WorkDir/run
mkdir "$ProgramDir"

# Every byte the program writes goes to WorkDir/output.
StartProgram 80 25 recorded
WaitFor "the prompt to be written" grep -qaF "libovlnou" "$WorkDir/output"
# "tvořeno" and "zkompilováno" in ISO-8859-2: ř is F8, á is E1.
HasBytes() { LC_ALL=C grep -qaF "$(printf "$1")" "$WorkDir/output"; }
HasBytes 'tvo\370eno' || Fail "\"tvořeno\" was not written in ISO-8859-2"
HasBytes 'zkompilov\341no' || Fail "\"zkompilováno\" was not written in ISO-8859-2"
! HasBytes '\305\231' || Fail "ř was written in UTF-8"
Tmux send-keys x
WaitFor "the value entry" grep -qaF "jednotka:" "$WorkDir/output"
Tmux send-keys -l "12 k"
Tmux send-keys -H f9
WaitFor "the typed letter's echo" HasBytes '\371'
! HasBytes '\342\226\240' || Fail "the typed letter became an unknown character"
StopRecording
