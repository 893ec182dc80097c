# Every signal whose own action ends a program, sent while the program has the
# terminal: the terminal is given back first, and then the program ends as the
# signal's own action ends it, killed by that signal (a shell sees 128 + its number)
# with a core where that action makes one.  SIGINT is the break: "^C" and exit code
# 255.  (SIGXFSZ is ignored, so that a file-size limit is a write error, run-time error
# 101; SIGKILL and SIGSTOP cannot be caught, and after SIGKILL the terminal needs
# `reset`.)  The real-time signals are tried from the kernel's first, 32: the C library
# keeps 32 and 33 for itself, and they must end the program as the others do.
#
# A wrapper of the program's own, between the pane's shell and the program, reports
# the program's wait status: the signal that killed it and whether a core was made.
# Cores are looked for where the kernel writes them into the program's folder (a
# core_pattern without a '/' or a '|'), each as small as the kernel makes one (a
# coredump_filter of 0), and removed with the folder.  Elsewhere, or under an
# emulator (qemu's guest makes no core of the host's kind), none is made.
# shellcheck source=program_tests/e2e_lib.sh
source "$(dirname "$0")/e2e_lib.sh"

CorePattern=$(cat /proc/sys/kernel/core_pattern 2>/dev/null || echo '|')
CheckCores=false
if [ -n "${E2E_PROGRAM_EMULATOR:-}" ]; then
  echo "under an emulator: the core flag is not checked" >&2
elif [[ $CorePattern == */* || $CorePattern == "|"* ]]; then
  echo "cores go to \"$CorePattern\", not to the program's folder: the core flag is not checked" >&2
elif ulimit -S -c unlimited 2>/dev/null; then
  CheckCores=true
else
  echo "no core may be made here (ulimit -c): the core flag is not checked" >&2
fi
# Otherwise a core limit of one byte: too small for a file, and the kernel's sign not
# to pipe a core to a crash handler, which would keep it outside the test's folder.
$CheckCores || prlimit --pid $$ --core=1: 2>/dev/null || ulimit -S -c 0
# A sanitizer's run-time would otherwise forbid cores for the program.
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}disable_coredump=0

# StartWrappedProgram [IGNORED]: the program under the wrapper below, made anew for
# every run, in the folder that each run empties.
StartWrappedProgram() {
  cat >"$WorkDir/wait-status.pl" <<'PERL'
# wait-status.pl DIR IGNORED PROGRAM...: runs the program with the signals IGNORED
# (names, separated by commas; "-" for none) ignored, its pid in DIR/child-pid, and
# puts its wait status in DIR/wait-status, as "signal=N core=0|1" or "exit=N".
use strict;
use POSIX ();
my ($dir, $ignored, @program) = @ARGV;
sub Note { my ($name, $text) = @_; open(my $f, '>', "$dir/$name.new") or die; print $f "$text\n"; close $f; rename("$dir/$name.new", "$dir/$name") or die; }
my $pid = fork() // die "fork: $!";
if ($pid == 0) {
  if (open(my $filter, '>', '/proc/self/coredump_filter')) { print $filter "0"; close $filter; }
  $SIG{$_} = 'IGNORE' for grep { $_ ne '-' } split /,/, $ignored;
  exec { $program[0] } @program or POSIX::_exit(127);
}
Note('child-pid', $pid);
waitpid($pid, 0) == $pid or die "waitpid: $!";
my $status = $?;
my $signal = $status & 127;
Note('wait-status', $signal ? "signal=$signal core=" . (($status & 128) ? 1 : 0) : "exit=" . ($status >> 8));
exit($signal ? 128 + $signal : $status >> 8);
PERL
  ProgramPrefix="perl $WorkDir/wait-status.pl $WorkDir ${1:--}"
  StartProgram
}

ChildPid() {
  WaitFor "the program's pid" test -s "$WorkDir/child-pid"
  cat "$WorkDir/child-pid"
}

# The signal's name, or its number where the shell has no name for it (32 and 33).
SignalName() {
  local name
  name=$(kill -l "$1" 2>/dev/null) || true
  echo "${name:-$1}"
}

# EndsAs NUMBER CORE: the signal NUMBER, sent at the start screen, ends the program so.
EndsAs() {
  local number=$1 core=$2 expected
  echo "SIG$(SignalName "$number")" >&2
  StartWrappedProgram
  WaitForText "stiskni libovlnou"
  kill -s "$number" "$(ChildPid)"
  WaitFor "the program's wait status" test -s "$WorkDir/wait-status"
  expected="signal=$number"
  if $CheckCores; then expected="$expected core=$core"; fi
  [[ "$(cat "$WorkDir/wait-status")" == "$expected"* ]] ||
    Fail "signal $(SignalName "$number"): the program ended with $(cat "$WorkDir/wait-status"), expected $expected"
  ExpectExit $((128 + number))
  ExpectTerminalGivenBack
  ClearForNextRun
}

# The signals whose own action ends a program, with 1 where that action makes a core.
for row in HUP:0 QUIT:1 ILL:1 TRAP:1 ABRT:1 BUS:1 FPE:1 USR1:0 SEGV:1 USR2:0 PIPE:0 ALRM:0 \
  TERM:0 STKFLT:0 XCPU:1 VTALRM:0 PROF:0 IO:0 PWR:0 SYS:1; do
  EndsAs "$(kill -l "${row%:*}")" "${row#*:}"
done
# The real-time signals, from the kernel's first.  Under qemu-user the signals sent are
# the host's, and qemu hands the host's SIGRTMIN (34) and those after it to the program
# as its 32 and up; the host's 32 and 33 are those of the C library qemu itself runs
# on, which no handler of the program's ever sees.  So they are known to fail there,
# and nothing the program does can change it: 32 ends qemu with the terminal left as
# the program had it (it needs `reset`, as after SIGKILL), and 33 does nothing at all.
FirstRealTime=32
Known=()
[ -z "${E2E_PROGRAM_EMULATOR:-}" ] || Known=(32 33)
[ ${#Known[@]} = 0 ] || echo "known not to give the terminal back here: ${Known[*]}" >&2
for ((number = FirstRealTime; number <= $(kill -l RTMAX); ++number)); do
  [[ " ${Known[*]} " == *" $number "* ]] || EndsAs "$number" 0
done

# The break, sent as Ctrl-C is.
StartWrappedProgram
WaitForText "stiskni libovlnou"
kill -s INT "$(ChildPid)"
WaitFor "the program's wait status" test -s "$WorkDir/wait-status"
[ "$(cat "$WorkDir/wait-status")" = "exit=255" ] ||
  Fail "SIGINT: the program ended with $(cat "$WorkDir/wait-status"), expected exit=255"
WaitForText "^C"
ExpectTerminalGivenBack
ClearForNextRun

# A signal ignored by whoever started the program (as nohup ignores SIGHUP) stays
# ignored: the program goes on and takes a key.
StartWrappedProgram USR2,HUP
WaitForText "stiskni libovlnou"
kill -s USR2 "$(ChildPid)"
kill -s HUP "$(ChildPid)"
PassStartScreen
kill -s TERM "$(ChildPid)"
WaitFor "the program's wait status" test -s "$WorkDir/wait-status"
[[ "$(cat "$WorkDir/wait-status")" == "signal=15"* ]] ||
  Fail "SIGTERM after the ignored ones: the program ended with $(cat "$WorkDir/wait-status")"
ExpectTerminalGivenBack
