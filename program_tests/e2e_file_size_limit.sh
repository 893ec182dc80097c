# A limit on the size of files (ulimit -f 500, in bash's blocks of 1024 bytes) that the search's scratch file reaches:
# the write that passes it fails as on a full disk, with run-time error 101 on the
# screen and exit code 101, "primar" holding every byte that fitted, and the terminal
# given back; the system's signal for it does not end the program.
# shellcheck source=program_tests/e2e_lib.sh
source "$(dirname "$0")/e2e_lib.sh"

ProgramDir=$WorkDir/run
mkdir "$ProgramDir"
cat >"$WorkDir/limited" <<'INNER'
#!/bin/bash
ulimit -f 500
exec "$@"
INNER
chmod +x "$WorkDir/limited"
ProgramPrefix=$WorkDir/limited

StartProgram
PassStartScreen
EnterValue "0.1000000000u"
ExpectRunTimeError 101
size=$(stat -c %s "$ProgramDir/primar")
[ "$size" = $((500 * 1024)) ] || Fail "primar holds $size bytes, expected the limit of $((500 * 1024))"
ExpectTerminalGivenBack
