# kombinace.exe --help, as a Windows user reads it: the help with exit code 0, its
# guide the navod.txt beside the program and nothing of the Linux packages' guide; a
# second argument refused in one line with exit code 2.  Neither touches a file.
# shellcheck source=program_tests/e2e_lib.sh
source "$(dirname "$0")/../e2e_lib.sh"

cd "$WorkDir"
mkdir run
cd run
Status=0
# shellcheck disable=SC2086
$ProgramPrefix "$Program" --help >../out 2>../err || Status=$?
[ "$Status" = 0 ] || Fail "--help: exit code $Status: $(cat ../err)"
grep -q "^Použití:  kombinace " ../out || Fail "no help: $(cat ../out)"
grep -qF "Návod: navod.txt vedle kombinace.exe." ../out || Fail "the help names no navod.txt: $(cat ../out)"
for linux in "man kombinace" "/usr/share" "docs/navod.md" "xterm" "z balíčku"; do
  ! grep -qF "$linux" ../out || Fail "the help on Windows says \"$linux\""
done
[ "$(wc -l <../out)" -le 23 ] || Fail "the help has $(wc -l <../out) lines, more than 23"

Status=0
# shellcheck disable=SC2086
$ProgramPrefix "$Program" --help extra >../out 2>../err || Status=$?
[ "$Status" = 2 ] || Fail "--help extra: exit code $Status, expected 2"
[ "$(cat ../err)" = 'kombinace: přijímá jen jeden argument, "extra" je navíc; nápovědu vypíše kombinace --help' ] ||
  Fail "--help extra: $(cat ../err)"
[ ! -s ../out ] || Fail "--help extra wrote to standard output"
[ -z "$(ls -A .)" ] || Fail "a file was made: $(ls -A .)"
