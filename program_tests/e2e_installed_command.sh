# The installed command (packaging/kombinace.sh.in), run as `bash
# e2e_installed_command.sh ROOT/usr/bin/kombinace` on an unpacked package or an
# installed copy: in an empty folder a run gets both pictures beside the page, with the
# mode of any new file, and then the command is the program itself (the same process),
# whose signal and exit status come through; a file that is there is kept, a link is
# never written through, however it leads, also one that a neighbour renames over a
# name while the command puts the pictures; the arguments reach the program as they
# were, and --help and --version put no picture anywhere.
# shellcheck source=program_tests/e2e_lib.sh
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
# ExpectPictures: both pictures in ProgramDir, as installed, with the mode of any new file.
ExpectPictures() {
  local picture mode
  for picture in zapojeni.bmp zapojeni.png; do
    cmp "$Pictures/$picture" "$ProgramDir/$picture" || Fail "$picture was not put beside the page"
    mode=$(stat -c %a "$ProgramDir/$picture")
    [ "$mode" = "$(printf '%o' $((0666 & ~0$(umask))))" ] ||
      Fail "$picture has the mode $mode, not that of a new file under the umask $(umask)"
  done
}
ExpectPictures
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

# A neighbour in a folder that anyone may write, without the sticky bit (0777): while
# the command puts the pictures there, he renames symbolic links over every name that
# appears in the folder, as fast as he can, links to a private file of the user's
# elsewhere and to a folder of the user's.  The command runs without a terminal, so the
# program it becomes stops at once.  In every one of the tries nothing elsewhere is
# written or has its mode changed; then, the neighbour gone, a start gets both pictures.
# The neighbour is nobody where the test can become nobody and nobody can reach the
# folder; elsewhere the test's own user plays him (permissions play no part in a rename
# in a folder that anyone may write).
Tries=100
Race=$WorkDir/race
Elsewhere=$WorkDir/elsewhere
Notes=$WorkDir/notes
mkdir "$Race" "$Elsewhere" "$Elsewhere/folder" "$Notes"
chmod 755 "$WorkDir"
chmod 777 "$Race" "$Notes"
echo "the user's private notes" >"$Elsewhere/private"
chmod 600 "$Elsewhere/private"
chmod 700 "$Elsewhere/folder"
Neighbour=""
if [ "$(id -u)" = 0 ] && id nobody >/dev/null 2>&1 && command -v setpriv >/dev/null; then
  Neighbour="setpriv --reuid=nobody --regid=$(id -g nobody) --clear-groups"
  $Neighbour test -w "$Race" -a -x "$Race" -a -w "$Notes" 2>/dev/null || Neighbour=""
fi
if [ -n "$Neighbour" ]; then echo "the neighbour: nobody" >&2; else echo "the neighbour: the test's own user" >&2; fi
cat >"$Notes/neighbour.pl" <<'PERL'
# neighbour.pl FOLDER FILE FOLDER-ELSEWHERE NOTES: renames links to FILE and to
# FOLDER-ELSEWHERE over every name in FOLDER that is not a link, until NOTES/stop is
# there; then writes the number of names taken so into NOTES/taken.
use strict;
my ($folder, $file, $elsewhere, $notes) = @ARGV;
my ($made, $taken) = (0, 0);
open(my $ready, '>', "$notes/ready") or die; close $ready;
until (-e "$notes/stop") {
  opendir(my $listing, $folder) or die;
  my @names = grep { $_ ne '.' && $_ ne '..' && !/^\.link-/ } readdir($listing);
  closedir $listing;
  for my $name (@names) {
    next if -l "$folder/$name" || !-e _;
    my $link = "$folder/.link-" . $made++;
    symlink(($made % 2) ? $file : $elsewhere, $link) or next;
    if (rename($link, "$folder/$name")) { ++$taken } else { unlink($link) }
  }
}
open(my $count, '>', "$notes/taken.new") or die; print $count "$taken\n"; close $count;
rename("$notes/taken.new", "$notes/taken") or die;
PERL
$Neighbour perl "$Notes/neighbour.pl" "$Race" "$Elsewhere/private" "$Elsewhere/folder" \
  "$Notes" </dev/null >/dev/null 2>&1 &
trap 'touch "$Notes/stop"; wait; CleanUp' EXIT
WaitFor "the neighbour at work" test -e "$Notes/ready"
Before=$(ListDirectory "$Elsewhere")
for ((try = 1; try <= Tries; ++try)); do
  find "$Race" -mindepth 1 -delete 2>/dev/null || true
  (cd "$Race" && "$Program" </dev/null >/dev/null 2>&1) || true
  diff <(echo "$Before") <(ListDirectory "$Elsewhere") >&2 ||
    Fail "try $try: a file elsewhere was written or had its mode changed"
done
touch "$Notes/stop"
WaitFor "the neighbour gone" test -s "$Notes/taken"
[ "$(cat "$Notes/taken")" -gt 0 ] || Fail "the neighbour never took a name: the race was not run"
echo "the neighbour took $(cat "$Notes/taken") names in $Tries tries" >&2
find "$Race" -mindepth 1 -delete
ProgramDir=$Race
StartProgram
WaitForText "stiskni libovlnou"
ExpectPictures
kill -s TERM "$(ProgramPid)"
ExpectExit 143
