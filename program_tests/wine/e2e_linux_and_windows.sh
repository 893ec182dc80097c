# A copy of the Linux program and a copy of the Windows program under wine in one
# folder, each order in turn: whichever starts second stops at its start screen with
# run-time error 5, touching nothing, and the first runs its pass alone, every
# combination once.  Wine's lock on a file is the Unix file's lock as well, so the two
# programs' claims on "primar" meet.  The Linux program is KOMBINACE_LINUX_PROGRAM.
# shellcheck source=program_tests/e2e_lib.sh
source "$(dirname "$0")/../e2e_lib.sh"

Windows=$Program
WindowsPrefix=$ProgramPrefix
Linux=${KOMBINACE_LINUX_PROGRAM:?the Linux program}
[ -x "$Linux" ] || { echo "no Linux program at $Linux" >&2; exit 2; }

# RunAs linux|windows: the program StartProgram and ExpectSecondCopyRefused start.
RunAs() {
  if [ "$1" = linux ]; then
    Program=$Linux ProgramPrefix=""
  else
    Program=$Windows ProgramPrefix=$WindowsPrefix
  fi
}

ProgramDir=$WorkDir/run
for order in "linux windows" "windows linux"; do
  read -r first second <<<"$order"
  echo "== the $first program first, the $second program second"
  mkdir "$ProgramDir"
  RunAs "$first"
  StartProgram
  PassStartScreen
  RunAs "$second"
  ExpectSecondCopyRefused
  RunAs "$first"
  PassTwelveKiloOhmsAndEnd
  ClearForNextRun
done
