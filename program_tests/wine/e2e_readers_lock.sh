# A reader's lock on "primar" under wine: a Unix process that has the file open only
# for reading and holds a read lock on all of it, as anyone who may read the file can.
# Such a lock cannot be told from another copy's claim, so a copy started in the folder
# stops at its start screen with run-time error 5, touching nothing, instead of going
# on unguarded beside any other copy.  The reader is played by the test's own user: it
# is the read-only descriptor, not the user, that makes the lock a reader's.
# shellcheck source=program_tests/e2e_lib.sh
source "$(dirname "$0")/../e2e_lib.sh"

command -v perl >/dev/null || { echo "perl is needed to hold the reader's lock" >&2; exit 77; }

ProgramDir=$WorkDir/run
mkdir "$ProgramDir"
printf 'left by a stopped run' >"$ProgramDir/primar"
printf 'the page of a stopped run' >"$ProgramDir/hodnoty.html"
chmod 0644 "$ProgramDir/primar"
Before=$(ListDirectory "$ProgramDir")

# struct flock on Linux x86-64: type and whence (16 bits each), start and length (64
# bits each, a length of 0 to the end and beyond), the pid (32 bits), padded to 32 bytes.
perl -MFcntl -e '
  open(my $file, "<", $ARGV[0]) or die "open: $!";
  my $lock = pack("s s x4 q q l x4", F_RDLCK, 0, 0, 0, 0);
  fcntl($file, F_SETLK, $lock) or die "lock: $!";
  open(my $note, ">", $ARGV[1]) or die "note: $!";
  print $note "locked\n";
  close $note;
  sleep 600' "$ProgramDir/primar" "$WorkDir/reader" </dev/null >/dev/null 2>&1 &
Reader=$!
trap 'kill $Reader 2>/dev/null || true; CleanUp' EXIT
WaitFor "the reader's lock" test -s "$WorkDir/reader"

StartProgram
ExpectRunTimeError 005
ScreenLacks "stiskni libovlnou" || Fail "the start screen's prompt was shown"
diff <(echo "$Before") <(ListDirectory "$ProgramDir") >&2 || Fail "the folder was changed"
ExpectTerminalGivenBack
