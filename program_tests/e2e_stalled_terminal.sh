# A terminal that stops taking output (its emulator stalled, here the tmux server
# stopped with its pane's output full): the program's next frame waits for it, and a
# SIGTERM meanwhile still ends the program at once, with exit code 143, before the
# terminal takes output again; once it does, its modes are the ones it had before.
# shellcheck source=program_tests/e2e_lib.sh
source "$(dirname "$0")/e2e_lib.sh"

[ -r /proc/self/syscall ] || { echo "no /proc/PID/syscall to see the program wait" >&2; exit 77; }

# Output to the terminal's side waits unread until nothing more fits: the kernel moves
# some of it on to the stopped reader after a while, so it is written until two tries
# in a row take nothing.
Filled() {
  local took
  took=$(dd if=/dev/zero of="$Tty" bs=1024 count=100000 oflag=nonblock 2>&1 | sed -n 's/^\([0-9]*\) bytes.*/\1/p')
  [ "$took" = 0 ] || return 1
  sleep 0.05
  took=$(dd if=/dev/zero of="$Tty" bs=1024 count=100000 oflag=nonblock 2>&1 | sed -n 's/^\([0-9]*\) bytes.*/\1/p')
  [ "$took" = 0 ]
}

# The program waits for the terminal: in write(2) or ppoll(2) (x86-64 numbers 1 and 271;
# on other machines the numbers differ and the test only waits for the frame a moment).
WaitingForOutput() {
  local call
  call=$(cut -d' ' -f1 "/proc/$Pid/syscall" 2>/dev/null) || return 1
  case $(uname -m) in
    x86_64) [ "$call" = 1 ] || [ "$call" = 271 ] ;;
    *) sleep 0.5 ;;
  esac
}

# The screen can be read again, and the server ended, only once it goes on.
Server=""
trap '[ -z "$Server" ] || kill -CONT "$Server" 2>/dev/null || true; CleanUp' EXIT
eval "StalledFail() $(declare -f Fail | tail -n +2)"
Fail() {
  [ -z "$Server" ] || kill -CONT "$Server"
  StalledFail "$@"
}

# EndsWhileStalled SIGNAL STATUS
EndsWhileStalled() {
  local signal=$1 status=$2 sent
  StartProgram
  PassStartScreen
  Pid=$(ProgramPid)
  Tty=$(Tmux display-message -p '#{pane_tty}')
  Server=$(Tmux display-message -p '#{pid}')
  kill -STOP "$Server"
  WaitFor "the terminal's output to fill" Filled
  # A resize makes the program draw the whole screen, which cannot go out now.
  kill -WINCH "$Pid"
  WaitFor "the program to wait for the terminal" WaitingForOutput

  sent=$(NowMilliseconds)
  kill -s "$signal" "$Pid"
  WaitFor "the program to end on SIG$signal while the terminal takes nothing" \
    sh -c "! kill -0 $Pid 2>/dev/null"
  echo "ended $(($(NowMilliseconds) - sent)) ms after SIG$signal"

  kill -CONT "$Server"
  Server=""
  ExpectExit "$status"
  ExpectTerminalGivenBack
}

EndsWhileStalled TERM 143
ClearForNextRun
EndsWhileStalled INT 255
