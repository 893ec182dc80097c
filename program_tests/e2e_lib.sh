# Shared steps of the end-to-end tests: the real program in a tmux pane of its own, on a
# private tmux server, in a working directory of its own.  Sourced by the tests, which
# are run as `bash test.sh PROGRAM [ARGUMENT]`: the program is kombinace, or the
# console's test program console_scenes with the name of a scene.
#
# The pane runs DIR/run.sh: it notes the terminal's modes (DIR/before), runs the
# program (its pid in DIR/pid, the moment it started, in nanoseconds, in DIR/started),
# waits until whatever the program left on the terminal has ended too (wine's console
# host, which draws the last of the program's output and gives the terminal's modes
# back after the program itself has ended), writes "exit=N" to DIR/status, notes the
# modes again (DIR/after) and leaves an interactive shell in the pane, so the terminal
# can be tried afterwards.  So once DIR/status is there, the screen holds all that the
# program wrote.  The program runs in ProgramDir, which is DIR itself unless a test
# sets it before StartProgram (a test that compares the program's directory before and
# after keeps the notes above out of it that way), the program is run after
# ProgramPrefix when a test sets it, and with the redirections of ProgramRedirects
# ("2> err", relative to ProgramDir).
set -euo pipefail

Program=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
[ -x "$Program" ] || { echo "no program at $1" >&2; exit 2; }
Argument=${2:-}
# A cross-built program (ARM64) runs under its emulator, E2E_PROGRAM_EMULATOR (qemu):
# Program is then a script of the same name that starts it so, however a test starts
# it, with whatever prefix and arguments.  It lives in a folder of its own that anyone
# may read, for the tests that run the program as another user.
EmulatedDir=""
# EmulatedProgram DIR BINARY: the script in DIR that starts BINARY under the emulator.
EmulatedProgram() {
  printf '#!/bin/sh\nexec %s "%s" "$@"\n' "$E2E_PROGRAM_EMULATOR" "$2" >"$1/$(basename "$2")"
  chmod 755 "$1/$(basename "$2")"
  echo "$1/$(basename "$2")"
}
BuiltProgram=$Program
if [ -n "${E2E_PROGRAM_EMULATOR:-}" ]; then
  EmulatedDir=$(mktemp -d "${TMPDIR:-/tmp}/kombinace-emulated.XXXXXX")
  chmod 755 "$EmulatedDir"
  Program=$(EmulatedProgram "$EmulatedDir" "$Program")
fi
command -v tmux >/dev/null || { echo "tmux is needed" >&2; exit 2; }

WorkDir=$(mktemp -d "${TMPDIR:-/tmp}/kombinace-e2e.XXXXXX")
ProgramDir=$WorkDir
# The servers' sockets live in WorkDir, so that they go with it: a server that has been
# killed leaves its socket file behind.  Every server has a socket of its own: a new
# one on the path of one that is ending would reach the old server (StopServer).  A
# socket's path has room for 107 bytes: where WorkDir lies deeper, the sockets have a
# folder of their own in /tmp, which goes with WorkDir.
SocketDir=$WorkDir
[ ${#WorkDir} -le 88 ] || SocketDir=$(mktemp -d /tmp/kombinace-tmux.XXXXXX)
Servers=0
NewSocket() {
  Servers=$((Servers + 1))
  Socket="$SocketDir/tmux-socket-$Servers"
}
NewSocket
# Nothing of a test outlives its folder: tmux's own folder is the sockets' (the servers
# have sockets of their own there anyway), and the shells in the panes keep no history (an
# interactive bash would add every line typed into it to ~/.bash_history; an empty
# HISTFILE in its environment saves nothing).
export TMUX_TMPDIR=$SocketDir HISTFILE=
# Put before the program in the pane, for example to run it as another user; the
# Windows build's tests run the program under wine so (E2E_PROGRAM_PREFIX).
ProgramPrefix=${E2E_PROGRAM_PREFIX:-}
# Put after the program in the pane, for example to keep its standard error off the screen.
ProgramRedirects=""
unset TMUX
# Generous, for a loaded machine and a build with sanitizers.
WaitSeconds=${E2E_WAIT_SECONDS:-30}

CleanUp() {
  tmux -S "$Socket" kill-server 2>/dev/null || true
  rm -rf "$WorkDir"
  [ "$SocketDir" = "$WorkDir" ] || rm -rf "$SocketDir"
  [ -z "$EmulatedDir" ] || rm -rf "$EmulatedDir"
  [ -z "$CopyDir" ] || rm -rf "$CopyDir"
}
trap CleanUp EXIT

Tmux() { tmux -S "$Socket" "$@"; }

# RunAsNobody: from here on the program runs as nobody (ProgramPrefix), in ProgramDir,
# WorkDir/run, a folder of nobody's; the test ends with 77 where that cannot be (no
# user nobody, no setpriv, or nobody cannot start the program there).  nobody runs a
# copy of the program, and of the script that starts it under an emulator, in a folder
# he may enter: the build tree may lie in a folder only its owner may enter (a clone
# under a folder of mode 0700), and the emulator must read the program to run it.
CopyDir=""
RunAsNobody() {
  id nobody >/dev/null 2>&1 || { echo "no user nobody" >&2; exit 77; }
  command -v setpriv >/dev/null || { echo "setpriv is needed to run as nobody" >&2; exit 77; }
  ProgramPrefix="setpriv --reuid=nobody --regid=$(id -g nobody) --clear-groups"
  chmod 755 "$WorkDir"
  ProgramDir=$WorkDir/run
  mkdir "$ProgramDir"
  chown nobody "$ProgramDir"
  CopyDir=$(mktemp -d "${TMPDIR:-/tmp}/kombinace-copy.XXXXXX")
  chmod 755 "$CopyDir"
  cp "$BuiltProgram" "$CopyDir/"
  Program=$CopyDir/$(basename "$BuiltProgram")
  [ -z "$EmulatedDir" ] || Program=$(EmulatedProgram "$EmulatedDir" "$Program")
  $ProgramPrefix sh -c 'cd "$1" && exec "$2" --version' sh "$ProgramDir" "$Program" \
    >/dev/null 2>&1 || { echo "nobody cannot start the program from $CopyDir here" >&2; exit 77; }
}

ShowScreen() {
  echo "--- screen ---" >&2
  Tmux capture-pane -p >&2 2>/dev/null || true
  echo "--------------" >&2
}

Fail() {
  echo "FAIL: $*" >&2
  ShowScreen
  [ ! -s "$WorkDir/status" ] || echo "the program has ended with $(cat "$WorkDir/status")" >&2
  exit 1
}

# The processes of the sessions given as the awk variable "sessions" (pids, separated
# by blanks) or whose pid is among "pids", but for "me" and its children; succeeds if
# there are any.  Zombies are gone.  Read from /proc/PID/stat: the pid, the command's
# name in parentheses (which may hold blanks and parentheses), the state, the parent's
# pid, the process group and the session.
ProcessesLeft='
  { pid = $1; sub(/^.*\) /, "") }
  $1 != "Z" && $1 != "X" && pid != me && $2 != me &&
    (index(" " sessions " ", " " $4 " ") || index(" " pids " ", " " pid " ")) { left = 1 }
  END { exit !left }'
# Shell code for a pane's script, after the program: waits until nothing but the
# script and its children is left in the pane's session (the pane's process leads a
# session of its own).
AwaitTheTerminalLeft="while cat /proc/[0-9]*/stat 2>/dev/null |
  awk -v me=\$\$ -v sessions=\$\$ '$ProcessesLeft'; do sleep 0.02; done"

# StartProgram [columns rows [recorded]]: starts the program in a fresh pane, in
# ProgramDir; "recorded" keeps every byte the program writes in WorkDir/output until
# StopRecording.
StartProgram() {
  local columns=${1:-80} rows=${2:-25} recorded=${3:-}
  local gate=""
  [ -z "$recorded" ] || gate="while [ ! -e go ]; do sleep 0.01; done"
  cat >"$WorkDir/run.sh" <<EOF
cd '$WorkDir'
# Ctrl-C goes to the whole foreground group; this shell must outlive it.
trap : INT
stty -a > before
$gate
cd '$ProgramDir'
sh -c 'echo \$\$ > "\$0/pid"; date +%s%N > "\$0/started"; exec $ProgramPrefix "\$1" \$2' \
  '$WorkDir' '$Program' '$Argument' $ProgramRedirects
status=\$?
$AwaitTheTerminalLeft
echo "exit=\$status" > '$WorkDir/status'
cd '$WorkDir'
stty -a > after
PS1='$ ' exec sh
EOF
  Tmux -u -f /dev/null new-session -d -x "$columns" -y "$rows" "sh '$WorkDir/run.sh'"
  if [ -n "$recorded" ]; then
    Tmux pipe-pane -O "cat > '$WorkDir/output'; touch '$WorkDir/output-ended'"
    touch "$WorkDir/go"
  fi
}

# Ends the recording of StartProgram and waits until WorkDir/output holds all of it.
StopRecording() {
  Tmux pipe-pane
  WaitFor "the end of the recording" test -e "$WorkDir/output-ended"
}

Screen() { Tmux capture-pane -p; }
ScreenRow() { Screen | sed -n "$1p"; }
NowMilliseconds() { echo $(($(date +%s%N) / 1000000)); }

# WaitFor DESCRIPTION COMMAND...: polls until the command succeeds.
WaitFor() {
  local what=$1
  shift
  local deadline=$(($(date +%s) + WaitSeconds))
  until "$@"; do
    [ "$(date +%s)" -lt "$deadline" ] || Fail "timed out waiting for $what"
    sleep 0.02
  done
}

ScreenHas() { Screen | grep -qF -- "$1"; }
ScreenLacks() { ! ScreenHas "$1"; }
WaitForText() { WaitFor "\"$1\" on the screen" ScreenHas "$1"; }
WaitForTextGone() { WaitFor "\"$1\" gone from the screen" ScreenLacks "$1"; }
ScreenIs() { [ "$(Screen)" = "$1" ]; }
# WaitForScreen DESCRIPTION SCREEN: polls until the whole screen reads SCREEN.
WaitForScreen() { WaitFor "$1" ScreenIs "$2"; }
WaitForExit() { WaitFor "the program to end" test -s "$WorkDir/status"; }

ExpectExit() {
  WaitForExit
  local status
  status=$(cat "$WorkDir/status")
  [ "$status" = "exit=$1" ] || Fail "expected exit=$1, got $status"
}

# The checks of what the screen shows wait for it, within the same time as WaitFor:
# the screen may still be changing (wine's console clears and redraws after the
# program's output), and only what it settles on counts.  They report what they saw
# last.

# ExpectValue WHAT EXPECTED COMMAND...: polls until the command prints EXPECTED.
ExpectValue() {
  local what=$1 expected=$2 value
  shift 2
  local deadline=$(($(date +%s) + WaitSeconds))
  until value=$("$@" 2>/dev/null) && [ "$value" = "$expected" ]; do
    [ "$(date +%s)" -lt "$deadline" ] || Fail "$what is \"$value\", expected \"$expected\""
    sleep 0.02
  done
}

# ExpectMatch WHAT REGEX COMMAND...: polls until what the command prints matches the
# extended regular expression REGEX.
ExpectMatch() {
  local what=$1 regex=$2 value
  shift 2
  local deadline=$(($(date +%s) + WaitSeconds))
  until value=$("$@" 2>/dev/null) && grep -qE -- "$regex" <<<"$value"; do
    [ "$(date +%s)" -lt "$deadline" ] || Fail "$what is \"$value\", expected to match $regex"
    sleep 0.02
  done
}

ExpectRow() { ExpectValue "row $1" "$2" ScreenRow "$1"; }
ExpectRowMatches() { ExpectMatch "row $1" "$2" ScreenRow "$1"; }
# ExpectScreen DESCRIPTION SCREEN: the whole screen reads SCREEN.
ExpectScreen() { ExpectValue "$1: the screen" "$2" Screen; }

# The terminal is as the program found it, and a command typed into the shell is
# echoed and runs.
ExpectTerminalGivenBack() {
  WaitFor "the modes after the end" test -s "$WorkDir/after"
  # The size is the terminal's own and may have changed meanwhile.
  diff <(sed 's/rows [0-9]*; columns [0-9]*; //' "$WorkDir/before") \
    <(sed 's/rows [0-9]*; columns [0-9]*; //' "$WorkDir/after") >&2 ||
    Fail "the terminal's modes were not given back"
  grep -qE '(^| )echo( |;|$)' "$WorkDir/after" || Fail "no echo after the end"
  grep -qE '(^| )icanon( |;|$)' "$WorkDir/after" || Fail "no canonical mode after the end"
  Tmux send-keys -l 'echo usable-$((20+22))'
  Tmux send-keys Enter
  WaitForText "usable-42"
}

ProgramPid() {
  WaitFor "the program's pid" test -s "$WorkDir/pid"
  cat "$WorkDir/pid"
}

# The attributes, as "colour" or "colour+blink" with the ANSI colour number, of the
# non-blank characters of the first occurrence of TEXT in row ROW; one line for each
# different attribute.  capture-pane -e carries attributes over from row to row, so
# every row up to ROW is read.
AttributesOf() {
  Tmux capture-pane -e -p | LC_ALL=C awk -v row="$1" -v text="$2" '
    BEGIN { fg = "39"; blink = 0 }
    {
      line = $0; plain = ""; n = 0
      while (length(line) > 0) {
        if (substr(line, 1, 2) == "\033[") {
          end = index(line, "m")
          split(substr(line, 3, end - 3), parts, ";")
          for (i = 1; i in parts; ++i) {
            p = parts[i] + 0
            if (parts[i] == "" || p == 0) { fg = "39"; blink = 0 }
            else if (p == 5) blink = 1
            else if (p == 25) blink = 0
            else if ((p >= 30 && p <= 37) || p == 39 || (p >= 90 && p <= 97)) fg = p
          }
          delete parts
          line = substr(line, end + 1)
        } else {
          c = substr(line, 1, 1); line = substr(line, 2)
          plain = plain c; n++; attr[n] = fg (blink ? "+blink" : "")
        }
      }
      if (NR < row + 0) next
      at = index(plain, text)
      if (at == 0) { print "missing"; exit }
      for (i = at; i < at + length(text); ++i)
        if (substr(plain, i, 1) != " " && !(attr[i] in seen)) { seen[attr[i]] = 1; print attr[i] }
      exit
    }'
}

ExpectAttributes() {
  local expected=$3
  # wine's console in a terminal (E2E_WINDOWS_CONSOLE) shows light grey, the console's
  # own default, in the terminal's default colour, and a console has no blinking.
  if [ -n "${E2E_WINDOWS_CONSOLE:-}" ]; then
    expected=${expected//+blink/}
    [ "$expected" != 37 ] || expected=39
  fi
  ExpectValue "the attributes of \"$2\" in row $1" "$expected" AttributesOf "$1" "$2"
}

RowIs() { [ "$(ScreenRow "$1")" = "$2" ]; }
WaitForRow() { WaitFor "row $1 to read \"$2\"" RowIs "$1" "$2"; }

# The cursor as "column,row", both counted from 1.
CursorAt() {
  local at
  at=$(Tmux display-message -p '#{cursor_x},#{cursor_y}')
  echo "$((${at%,*} + 1)),$((${at#*,} + 1))"
}

ExpectCursor() { ExpectValue "the cursor's column,row" "$1" CursorAt; }

# Types a line into the value entry and ends it with Enter.
EnterValue() {
  [ -z "$1" ] || Tmux send-keys -l -- "$1"
  Tmux send-keys Enter
}

# PassStartScreen [KEY]: a key (a tmux key name, x unless given) at the start screen,
# then the value entry's prompt.
PassStartScreen() {
  WaitForText "stiskni libovlnou"
  Tmux send-keys "${1:-x}"
  WaitForRow 1 "Hodnota a jednotka:"
}

# ExpectRunTimeError NNN [ROW]: the program stops with "Runtime error NNN at LLLL:LLLL."
# on the screen, on row ROW when given, and exit code NNN.
ExpectRunTimeError() {
  WaitForText "Runtime error $1 at "
  ExpectExit $((10#$1))
  Screen | grep -qE "^Runtime error $1 at [0-9A-F]{4}:[0-9A-F]{4}\.\$" ||
    Fail "the report line is not \"Runtime error $1 at LLLL:LLLL.\""
  [ -z "${2:-}" ] || ExpectRow "$2" "$(Screen | grep '^Runtime error')"
}

# Ends the tmux server and waits until it and everything that ran in its panes (the
# program, if it was still running, and its console) are gone; the next StartProgram
# starts a server of its own.
StopServer() {
  local server panes
  server=$(Tmux display-message -p '#{pid}')
  panes=$(Tmux list-panes -a -F '#{pane_pid}' | tr '\n' ' ')
  Tmux kill-server
  WaitFor "the ended server and its panes' processes to be gone" \
    ProcessesGone "$server" "$panes"
  NewSocket
}

# ProcessesGone PIDS SESSIONS: none of the processes PIDS is left, nor any of the
# sessions SESSIONS.
ProcessesGone() {
  ! cat /proc/[0-9]*/stat 2>/dev/null |
    awk -v me=$$ -v pids="$1" -v sessions="$2" "$ProcessesLeft"
}

# Ends the pane's server and empties WorkDir, so that the next StartProgram runs as
# the first did.
ClearForNextRun() {
  StopServer
  rm -rf "${WorkDir:?}"/*
}

# A whole page with results: the closing piece at the very end, with no line end after
# it, every line before it ended by CR LF, and nothing but ASCII.
ExpectCompletePage() {
  local page=$1
  [ -f "$page" ] || Fail "no page at $page"
  [ "$(tail -c 32 "$page")" = "</td></tr></table></body></html>" ] ||
    Fail "the page does not end with the closing piece: ...$(tail -c 40 "$page" | od -c | head -n 3)"
  ExpectLinesEndInCrLf "$page"
  ! LC_ALL=C grep -q '[^ -~[:cntrl:]]' "$page" || Fail "$page is not ASCII"
}

# The page starts with its head, and every LF in it has a CR before it and every CR an
# LF after it.
ExpectLinesEndInCrLf() {
  head -c 6 "$1" | grep -q "^<html>" || Fail "$1 does not start with <html>"
  perl -0777 -ne 'exit(/(?<!\r)\n|\r(?!\n)/ ? 1 : 0)' "$1" ||
    Fail "$1 has a line end other than CR LF"
}

# The one child of the process, strace's traced program.
ChildOf() { pgrep -P "$1"; }

# Holds PROCESS DEVICE:INODE: the process holds that file open among its descriptors.
Holds() {
  local process=$1 wanted=$2
  stat -L -c '%d:%i' /proc/"$process"/fd/* 2>/dev/null | grep -qx "$wanted"
}

# A neighbourhood in WorkDir: ProgramDir, the folder the program runs in, which anyone
# may write (0777, no sticky bit); Elsewhere, the user's folder with a file "thesis";
# Neighbour, the neighbour's folder with a file "own".
MakeNeighbourhood() {
  ProgramDir=$WorkDir/shared
  Elsewhere=$WorkDir/home
  Neighbour=$WorkDir/neighbour
  mkdir "$ProgramDir" "$Elsewhere" "$Neighbour"
  chmod 0777 "$ProgramDir"
  printf 'a thesis, kept elsewhere\n' >"$Elsewhere/thesis"
  printf "the neighbour's own\n" >"$Neighbour/own"
}

# One line per entry of DIR, its name, type, mode, size, modification time and, for
# a file, its checksum; the names given after DIR are left out.
ListDirectory() {
  local dir=$1
  shift
  local prune=()
  for name in "$@"; do prune+=(! -path "./$name"); done
  (cd "$dir" && find . -mindepth 1 "${prune[@]}" -printf '%p %y %m %s %T@\n' | LC_ALL=C sort)
  (cd "$dir" && find . -type f "${prune[@]}" -exec sha256sum {} + | LC_ALL=C sort -k 2)
}

# RunOnePass [ENTRY]: goes from the start screen through one pass of ENTRY ("12 kOhm"
# unless given) to the closing prompt.
RunOnePass() {
  PassStartScreen
  EnterValue "${1:-12 kOhm}"
  WaitForText "stiskem K program ukončíte"
}

SecondScreen() { Tmux capture-pane -p -t :1; }

# ExpectSecondCopyRefused: a second copy of the program, started in ProgramDir in a
# window of its own (the same terminal size) while the first runs there, stops at its
# start screen with run-time error 5 and touches no file there.
ExpectSecondCopyRefused() {
  local before
  before=$(ListDirectory "$ProgramDir")
  cat >"$WorkDir/second.sh" <<INNER
cd '$ProgramDir'
${ProgramPrefix} '$Program'
status=\$?
$AwaitTheTerminalLeft
echo "exit=\$status" > '$WorkDir/second-status'
PS1='$ ' exec sh
INNER
  Tmux new-window -d -t :1 "sh '$WorkDir/second.sh'"
  WaitFor "the second copy to end" test -s "$WorkDir/second-status"
  [ "$(cat "$WorkDir/second-status")" = "exit=5" ] ||
    Fail "the second copy ended with $(cat "$WorkDir/second-status"), expected exit=5"
  ExpectMatch "the second copy's screen" '^Runtime error 005 at [0-9A-F]{4}:[0-9A-F]{4}\.$' SecondScreen
  ! SecondScreen | grep -q "stiskni" || Fail "the second copy showed its prompt"
  diff <(echo "$before") <(ListDirectory "$ProgramDir") >&2 || Fail "the second copy touched the files"
}

# EndAtThePrompt: the program at its closing prompt ends with K and exit code 0, and
# the terminal is given back as it was found.
EndAtThePrompt() {
  WaitForText "stiskem K program ukončíte"
  Tmux send-keys K
  ExpectExit 0
  ExpectTerminalGivenBack
}

# PassTwelveKiloOhmsAndEnd: the program at its entry runs the pass for "12 kOhm" to its
# closing prompt, alone in its folder (every one of its 48 combinations, the whole
# page), and ends with K and exit code 0.
PassTwelveKiloOhmsAndEnd() {
  EnterValue "12 kOhm"
  WaitForText "stiskem K program ukončíte"
  ExpectRow 7 "Generování dokončeno, vygenerováno 48 kombinací"
  ExpectCompletePage "$ProgramDir/hodnoty.html"
  Tmux send-keys K
  ExpectExit 0
}
