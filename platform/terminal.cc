// The console's backend on a real terminal (Linux, ANSI/VT sequences, UTF-8 or the
// locale's own character set, terminal_charset.h), which OpenMachineConsole gives in a
// Unix build.
//
// It takes over the terminal on standard input and output: no echo, no canonical mode,
// no XON/XOFF, Ctrl-C as a signal, no autowrap, scroll region rows 1 to 25.  Touches
// nothing and says why when either is not a terminal, or when TERM is unset, empty or
// "dumb", a terminal that would show the screen's sequences as text.
//
// While the terminal is taken: SIGTERM, SIGHUP and SIGQUIT give it back and end the
// program with 128 + the signal, also while a frame waits for a terminal that takes no
// output (what gives the terminal back then waits half a second at most); SIGTSTP gives it back and
// stops the program, and once continued in the foreground the program takes it again and redraws
// the whole screen.
//
// Everything this backend sends to the terminal:
//   ESC [ ? 7 l   ESC [ ? 7 h       autowrap off while the program runs, on again at the end
//   ESC [ 1 ; n r   ESC [ r         scroll region rows 1 to n (25, or fewer on a smaller
//                                   terminal); the whole screen again at the end
//   ESC [ ? 25 l   ESC [ ? 25 h     cursor hidden while a frame is drawn, then shown
//   ESC [ row ; column H            cursor position
//   ESC [ 0 m                       all attributes off
//   ESC [ 0 ; f m   ESC [ 0 ; f ; 5 m   foreground f (30-37, 90-97), blinking with 5;
//                                   the background is never set
//   ESC [ 2 J                       erase the screen
//   LF                              at the region's last row: scroll the region up a row
//   CR LF                           at the end, to the row below the program's text
//   BEL                             the bell, where no real tone can be sounded
//   UTF-8 text                      the cells' characters (or one byte each in the
//                                   locale's character set)
//
// What the terminal shows is remembered cell by cell, and each frame sends only what
// differs from the model, assembled in one buffer and written in one write().  The
// program owns the top-left 80 x 25; a smaller terminal shows what fits.

#include <fcntl.h>
#include <linux/kd.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "platform/code_page.h"
#include "platform/console_backend.h"
#include "platform/keys.h"
#include "platform/terminal_charset.h"
#include "platform/terminal_frame.h"

namespace {

// Everything below is used from signal handlers too, so it is plain memory with no
// allocation, and the handlers only read it or set the flags.
termios OriginalModes;
volatile sig_atomic_t Opened = 0;
// Stopped by SIGTSTP: the terminal is the shell's until the program is continued in the
// foreground.
volatile sig_atomic_t GivenBack = 0;
volatile sig_atomic_t BreakNoted = 0;
volatile sig_atomic_t ResizeNoted = 0;

TerminalBytes Frame;
TerminalBytes Closing;
ShownScreen Shown;
const ScreenModel* LastModel = nullptr;

enum ToneDevice { ToneNotTried, ToneSpeaker, ToneBell };
ToneDevice Speaker = ToneNotTried;
bool ToneSounding = false;
// The speaker's clock, whose divisor KIOCSOUND takes.
constexpr long SpeakerClockHertz = 1193180;

// --- Output --------------------------------------------------------------------------

// The terminal's output goes through a description of its own that never blocks (see
// OpenOutput), so that the program can wait for a terminal that takes no output (its
// emulator stalled) and still end on a signal.  Where none can be opened, standard
// output is written as it is.
int Output = STDOUT_FILENO;

// What a frame waits for a terminal that takes no output, once a break is noted, and
// what the output that gives the terminal back waits in all: the program is ending.
constexpr int BrokenFrameWaitMilliseconds = 100;
constexpr int ClosingWaitMilliseconds = 500;

long MillisecondsNow() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec * 1000L + now.tv_nsec / 1000000L;
}

// Waits until the terminal takes output, up to limitMilliseconds (-1: no limit); false
// when the time ran out.  A wait without a limit lets the signals that end the program
// through, so that it ends while the terminal takes nothing.
bool WaitForTerminal(int limitMilliseconds) {
  pollfd terminal{Output, POLLOUT, 0};
  if (limitMilliseconds >= 0) return poll(&terminal, 1, limitMilliseconds) != 0;
  sigset_t letThrough;
  sigprocmask(SIG_SETMASK, nullptr, &letThrough);
  for (int signal : {SIGTERM, SIGHUP, SIGQUIT, SIGINT, SIGWINCH}) sigdelset(&letThrough, signal);
  return ppoll(&terminal, 1, nullptr, &letThrough) != 0;
}

// Writes everything, waiting for the terminal as long as limitMilliseconds allows (-1:
// as long as it takes, until a break is noted).  What is left when the time runs out,
// or when the terminal is gone, is dropped: there is no one left to show it to.
void WriteAll(const char* bytes, std::size_t length, int limitMilliseconds) {
  const long start = MillisecondsNow();
  while (length > 0) {
    const ssize_t written = write(Output, bytes, length);
    if (written > 0) {
      bytes += written;
      length -= static_cast<std::size_t>(written);
      continue;
    }
    if (written < 0 && errno == EINTR) continue;
    if (written == 0 || errno != EAGAIN) return;
    int limit = limitMilliseconds;
    if (BreakNoted && (limit < 0 || limit > BrokenFrameWaitMilliseconds))
      limit = BrokenFrameWaitMilliseconds;
    const long left = limit < 0 ? -1 : limit - (MillisecondsNow() - start);
    if (limit >= 0 && left <= 0) return;
    if (!WaitForTerminal(static_cast<int>(left))) return;
  }
}

void Flush(TerminalBytes& out, int limitMilliseconds = -1) {
  WriteAll(out.Bytes, out.Length, limitMilliseconds);
  out.Length = 0;
}

// A second open of the terminal, with a description of its own, so that making it
// non-blocking changes nothing for the shell that shares standard output.
void OpenOutput() {
  const char* name = ttyname(STDOUT_FILENO);
  const int output =
      name == nullptr ? -1 : open(name, O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  Output = output >= 0 ? output : STDOUT_FILENO;
}

void CloseOutput() {
  if (Output != STDOUT_FILENO) close(Output);
  Output = STDOUT_FILENO;
}

// The terminal's character set, UTF-8 unless the locale names another that holds the
// Czech letters.
TerminalCharset Charset;

TerminalCharset CharsetOfLocale() {
  char32_t glyphs[256];
  for (int c = 0; c < 256; ++c) glyphs[c] = TerminalGlyphOf(static_cast<unsigned char>(c));
  return LocaleTerminalCharset(glyphs);
}

// --- The terminal's size -----------------------------------------------------------

TerminalSize MeasuredSize() {
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0) return {0, 0};
  return {size.ws_row, size.ws_col};
}

// --- Closing ---------------------------------------------------------------------------

// The screen is drawn with cursor positions, colours and a scroll region, which a
// terminal of no known type or a dumb one would show as text.
bool TerminalShowsScreens() {
  const char* type = std::getenv("TERM");
  return type != nullptr && type[0] != '\0' && std::strcmp(type, "dumb") != 0;
}

termios ProgramModes(const termios& found) {
  termios modes = found;
  // Input: no XON/XOFF, so Ctrl-S and Ctrl-Q reach the line editor; CR stays CR and LF
  // stays LF (the key decoder makes both Enter); all eight bits kept for UTF-8.
  modes.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY | ICRNL | INLCR | IGNCR | ISTRIP |
                                          INPCK | PARMRK);
  // Output: sent exactly as assembled, with no LF to CR LF.
  modes.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  // Characters of eight bits.
  modes.c_cflag = (modes.c_cflag & ~static_cast<tcflag_t>(CSIZE | PARENB)) | CS8;
  // Local: no echo (the console echoes in its own colours), keys one by one rather
  // than in lines, no Ctrl-V quoting.  ISIG stays, so Ctrl-C arrives as SIGINT.
  modes.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | IEXTEN);
  modes.c_lflag |= ISIG;
  modes.c_cc[VINTR] = 3;
  // Ctrl-\ and Ctrl-Z would end or stop the program with the terminal still taken over;
  // they come as ordinary keys instead.
  modes.c_cc[VQUIT] = _POSIX_VDISABLE;
  modes.c_cc[VSUSP] = _POSIX_VDISABLE;
  // A read returns as soon as one byte is there; waiting is done with poll().
  modes.c_cc[VMIN] = 1;
  modes.c_cc[VTIME] = 0;
  return modes;
}

// --- Signals ---------------------------------------------------------------------------

void CloseTerminal();

// Sends what gives the terminal back and puts back its modes; the cursor goes below
// the program's text.  Used from the signal handlers, so it only writes from memory.
void GiveTerminalBack() {
  if (Speaker == ToneSpeaker) ioctl(STDOUT_FILENO, KIOCSOUND, 0);
  Closing.Length = 0;
  // Resetting the scroll region moves the cursor home, so the position comes last.
  AppendBytes(Closing, "\x1b[0m\x1b[r\x1b[?7h\x1b[?25h");
  AppendFinalPosition(LastModel, Shown, Closing);
  Flush(Closing, ClosingWaitMilliseconds);
  tcsetattr(STDIN_FILENO, TCSANOW, &OriginalModes);
}

// Continued: while the program was stopped the shell had the terminal in its own
// modes, which are now the ones to give back at the end.  The program's modes come
// back at once, the scroll region and the whole screen with the next frame.  In the
// background nothing is touched: being brought to the foreground continues it again.
void TakeTerminalAgain() {
  if (!Opened) return;
  const pid_t foreground = tcgetpgrp(STDIN_FILENO);
  if (foreground != -1 && foreground != getpgrp()) return;
  if (GivenBack) tcgetattr(STDIN_FILENO, &OriginalModes);
  GivenBack = 0;
  const termios modes = ProgramModes(OriginalModes);
  // At once: a handler must not wait for output the terminal may never take.
  tcsetattr(STDIN_FILENO, TCSANOW, &modes);
  ResizeNoted = 1;
}

void NoteBreak(int) { BreakNoted = 1; }
void NoteResize(int) { ResizeNoted = 1; }

// The usual status of a program ended by a signal, with the terminal given back.
void EndOnSignal(int signal) {
  CloseTerminal();
  _exit(128 + signal);
}

// Stops as the signal's own action would, with the terminal given back first, and
// takes it again once continued.
void StopOnSignal(int) {
  const int savedError = errno;
  if (Opened && !GivenBack) {
    GiveTerminalBack();
    GivenBack = 1;
  }
  struct sigaction stop {};
  struct sigaction ours {};
  stop.sa_handler = SIG_DFL;
  sigemptyset(&stop.sa_mask);
  sigaction(SIGTSTP, &stop, &ours);
  sigset_t stopSignal;
  sigemptyset(&stopSignal);
  sigaddset(&stopSignal, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &stopSignal, nullptr);
  raise(SIGTSTP);
  sigprocmask(SIG_BLOCK, &stopSignal, nullptr);
  sigaction(SIGTSTP, &ours, nullptr);
  TakeTerminalAgain();
  errno = savedError;
}

void TakeBackOnContinue(int) {
  const int savedError = errno;
  TakeTerminalAgain();
  errno = savedError;
}

struct SignalHandling {
  int Signal;
  void (*Handler)(int);
};

// SIGQUIT, SIGTSTP and SIGCONT come only from outside: the keys that would send the
// first two are ordinary keys while the program runs.
constexpr SignalHandling HandledSignals[] = {
    {SIGINT, NoteBreak},           {SIGWINCH, NoteResize}, {SIGTERM, EndOnSignal},
    {SIGHUP, EndOnSignal},         {SIGQUIT, EndOnSignal}, {SIGTSTP, StopOnSignal},
    {SIGCONT, TakeBackOnContinue},
};
struct sigaction OriginalActions[std::size(HandledSignals)];

sigset_t HandledSignalSet() {
  sigset_t set;
  sigemptyset(&set);
  for (const SignalHandling& handling : HandledSignals) sigaddset(&set, handling.Signal);
  return set;
}

void BlockHandledSignals(sigset_t& previous) {
  const sigset_t blocked = HandledSignalSet();
  sigprocmask(SIG_BLOCK, &blocked, &previous);
}

// No handler runs inside another, so the closing output is never interleaved.
void InstallHandlers() {
  for (std::size_t i = 0; i < std::size(HandledSignals); ++i) {
    struct sigaction action {};
    action.sa_handler = HandledSignals[i].Handler;
    action.sa_mask = HandledSignalSet();
    // No SA_RESTART: a read blocked on the keyboard returns, and the Ctrl-C is noticed.
    action.sa_flags = 0;
    sigaction(HandledSignals[i].Signal, &action, &OriginalActions[i]);
  }
}

void RestoreHandlers() {
  for (std::size_t i = 0; i < std::size(HandledSignals); ++i)
    sigaction(HandledSignals[i].Signal, &OriginalActions[i], nullptr);
}

// The terminal is gone (a hang-up without the signal, or a read error): end as the
// hang-up signal would.
[[noreturn]] void EndOnLostTerminal() {
  CloseTerminal();
  _exit(128 + SIGHUP);
}

// --- The backend -------------------------------------------------------------------------

ConsoleOpening OpenTerminal() {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) return NotATerminal;
  if (!TerminalShowsScreens()) return TerminalCannotShowScreen;
  if (tcgetattr(STDIN_FILENO, &OriginalModes) != 0) return NotATerminal;
  const termios modes = ProgramModes(OriginalModes);
  if (tcsetattr(STDIN_FILENO, TCSADRAIN, &modes) != 0) return NotATerminal;
  BreakNoted = 0;
  GivenBack = 0;
  Charset = CharsetOfLocale();
  OpenOutput();
  Opened = 1;
  InstallHandlers();
  Frame.Length = 0;
  ResizeNoted = 0;
  AppendTerminalSize(MeasuredSize(), Shown, Frame);
  Flush(Frame);
  return ConsoleOpened;
}

void CloseTerminal() {
  sigset_t previous;
  BlockHandledSignals(previous);
  if (Opened) {
    Opened = 0;
    if (!GivenBack) GiveTerminalBack();
    GivenBack = 0;
    RestoreHandlers();
    CloseOutput();
  }
  sigprocmask(SIG_SETMASK, &previous, nullptr);
}

void ShowScreen(const ScreenModel& screen, int scrolledRows, bool cleared) {
  LastModel = &screen;
  if (!Opened || GivenBack) return;
  // A stop in the middle of a frame would give the terminal back inside a sequence.
  sigset_t previous;
  BlockHandledSignals(previous);
  Frame.Length = 0;
  // A resize may have moved or reset the scroll region, and the terminal may have
  // rewrapped or dropped what it showed: the frame sets both up again and redraws.
  const bool resized = ResizeNoted;
  ResizeNoted = 0;
  const TerminalSize size = resized ? MeasuredSize() : TerminalSize{};
  AppendFrame(screen, scrolledRows, cleared, resized ? &size : nullptr, Charset, Shown, Frame);
  Flush(Frame);
  sigprocmask(SIG_SETMASK, &previous, nullptr);
}

// Reads raw key bytes, waiting up to timeoutMilliseconds (-1: no limit).  Returns the
// number read, 0 when the time ran out, -1 when a signal interrupted the wait.
int ReadTerminalBytes(unsigned char* buffer, int size, int timeoutMilliseconds) {
  if (ResizeNoted && LastModel != nullptr) ShowScreen(*LastModel, 0, false);
  pollfd keyboard{STDIN_FILENO, POLLIN, 0};
  const int ready = poll(&keyboard, 1, timeoutMilliseconds);
  if (ready < 0 && errno == EINTR) return -1;
  if (ready == 0) return 0;
  if (ready > 0) {
    const ssize_t received = read(STDIN_FILENO, buffer, static_cast<std::size_t>(size));
    if (received > 0) return static_cast<int>(received);
    if (received < 0 && (errno == EINTR || errno == EAGAIN)) return -1;
  }
  EndOnLostTerminal();
}

// Bytes received and not yet decoded: the start of a sequence, or keys typed ahead.
std::string ReceivedBytes;

// The key decoder takes UTF-8: a byte of another set is kept as the UTF-8 of its
// character (escape sequences are ASCII in every set, and stay as they are).
void KeepReceivedByte(unsigned char byte) {
  if (Charset.Utf8 || byte < 0x80) {
    ReceivedBytes += static_cast<char>(byte);
  } else if (Charset.Utf8Length[byte] == 0) {
    ReceivedBytes += static_cast<char>(0xFF);  // never valid UTF-8: an unknown character
  } else {
    ReceivedBytes.append(Charset.Utf8OfByte[byte], Charset.Utf8Length[byte]);
  }
}

// Waits for bytes and keeps them; false only when the time ran out.  A signal ends
// the wait too: it may have been Ctrl-C.
bool ReceiveBytes(int timeoutMilliseconds) {
  unsigned char buffer[256];
  const int received = ReadTerminalBytes(buffer, sizeof buffer, timeoutMilliseconds);
  for (int i = 0; i < received; ++i) KeepReceivedByte(buffer[i]);
  return received != 0;
}

// After an Esc, the rest of a key's sequence follows within this time; an Esc alone
// is the Esc key once it has passed.
constexpr int SequenceWaitMilliseconds = 100;

void ReadTerminalKeys(std::string& keys) {
  const std::size_t before = keys.size();
  while (keys.size() == before && BreakNoted == 0) {
    if (DecodePendingKey(ReceivedBytes, true, keys)) continue;
    const bool partial = !ReceivedBytes.empty();
    if (!ReceiveBytes(partial ? SequenceWaitMilliseconds : -1))
      DecodePendingKey(ReceivedBytes, false, keys);
  }
}

bool BreakRequested() { return BreakNoted != 0; }

void SoundTone(int hertz) {
  if (Speaker == ToneNotTried)
    Speaker = ioctl(STDOUT_FILENO, KIOCSOUND, 0) == 0 ? ToneSpeaker : ToneBell;
  if (Speaker == ToneSpeaker) {
    ioctl(STDOUT_FILENO, KIOCSOUND, hertz > 0 ? SpeakerClockHertz / hertz : 0);
  } else if (!ToneSounding) {
    WriteAll("\a", 1, -1);
  }
  ToneSounding = true;
}

void SilenceTone() {
  if (Speaker == ToneSpeaker) ioctl(STDOUT_FILENO, KIOCSOUND, 0);
  ToneSounding = false;
}

void PauseMilliseconds(int milliseconds) {
  timespec left{milliseconds / 1000, (milliseconds % 1000) * 1000000L};
  while (nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
}

constexpr ConsoleBackend TerminalBackend = {
    ShowScreen,        ReadTerminalKeys, BreakRequested, SoundTone,
    PauseMilliseconds, SilenceTone,      nullptr,        CloseTerminal,
};

}  // namespace

MachineConsole OpenMachineConsole() {
  const ConsoleOpening opening = OpenTerminal();
  return {opening, opening == ConsoleOpened ? &TerminalBackend : nullptr};
}
