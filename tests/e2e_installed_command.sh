# The installed command (packaging/kombinace.sh.in), run as `bash
# e2e_installed_command.sh ROOT/usr/bin/kombinace` on an unpacked package or an
# installed copy: in an empty folder a run gets both pictures beside the page, and
# then the command is the program itself (the same process), whose signal and exit
# status come through; a file that is there is kept, a link is never written through,
# however it leads; the arguments reach the program as they were, and --help and
# --version put no picture anywhere.
# shellcheck source=tests/e2e_lib.sh
source "$(dirname "$0")/e2e_lib.sh"

Installed=$(cd "$(dirname "$Program")/.." && pwd)
Pictures=$Installed/share/kombinace
RealProgram=$Installed/libexec/kombinace/kombinace
[ -x "$RealProgram" ] || { echo "no program at $RealProgram" >&2; exit 2; }

# In an empty folder: both pictures, then the program, as the process the command was.
ProgramDir=$WorkDir/empty
mkdir "$ProgramDir"
StartProgram
WaitForText "stiskni libovlnou"
for picture in zapojeni.bmp zapojeni.png; do
  cmp "$Pictures/$picture" "$ProgramDir/$picture" || Fail "$picture was not put beside the page"
done
Pid=$(ProgramPid)
[ "$(readlink "/proc/$Pid/exe")" = "$(readlink -f "$RealProgram")" ] ||
  Fail "the command's process is $(readlink "/proc/$Pid/exe"), not the program"
kill -s TERM "$Pid"
ExpectExit 143
ClearForNextRun

# Taken names: a dangling link, a link to a file elsewhere, a file of the user's.  A
# directory named primar stops the program at its start with run-time error 5, which
# comes through as the exit status; the place names a file of the program.
for setting in "dangling-link file" "file linked-file"; do
  ProgramDir=$WorkDir/taken
  Elsewhere=$WorkDir/elsewhere
  mkdir "$ProgramDir" "$Elsewhere" "$ProgramDir/primar"
  read -r bmp png <<<"$setting"
  for pair in "zapojeni.bmp:$bmp" "zapojeni.png:$png"; do
    name=${pair%:*}
    case ${pair#*:} in
      dangling-link) ln -s "$Elsewhere/$name" "$ProgramDir/$name" ;;
      linked-file) echo "the user's own $name" >"$Elsewhere/$name"
        ln -s "$Elsewhere/$name" "$ProgramDir/$name" ;;
      file) echo "the user's own $name" >"$ProgramDir/$name" ;;
    esac
  done
  Before=$(ListDirectory "$WorkDir" run.sh before pid started)
  StartProgram
  ExpectRunTimeError 005
  Screen | grep -qE '^Runtime error 005 at 0[1-6][0-9A-F]{2}:[0-9A-F]{4}\.$' ||
    Fail "$setting: the place names no file of the program"
  diff <(echo "$Before") <(ListDirectory "$WorkDir" run.sh before pid started status after \
    tmux-socket-*) >&2 || Fail "$setting: a taken name or what it leads to was changed"
  ClearForNextRun
done

# The arguments as they were, one with a blank in it; --version and a refused
# argument touch no file.
Folder=$WorkDir/arguments
mkdir "$Folder"
cd "$Folder"
[ "$("$Program" --version)" = "$("$RealProgram" --version)" ] || Fail "--version was not the program's"
Status=0
"$Program" "12 kOhm" 2>err || Status=$?
[ "$Status" = 2 ] || Fail "a refused argument: exit code $Status, expected 2"
grep -qF '"12 kOhm"' err || Fail "the argument did not reach the program whole: $(cat err)"
rm err
[ -z "$(ls -A "$Folder")" ] || Fail "the command put files beside --version: $(ls -A "$Folder")"
