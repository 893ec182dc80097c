// The console's backend on a real terminal (Linux, ANSI/VT sequences, UTF-8 or the
// locale's own character set, terminal_charset.h), which OpenMachineConsole gives in a
// Unix build.
//
// It takes over the terminal on standard input and output: no echo, no canonical mode,
// no XON/XOFF, Ctrl-C as a signal, no autowrap, scroll region rows 1 to 25.  Touches
// nothing and says why when either is not a terminal, or when TERM is unset, empty or
// "dumb", a terminal that would show the screen's sequences as text.
//
// While the terminal is taken, every signal whose own action ends the program gives it
// back, and then ends the program as its own action would (terminal_signals.h); also
// while a frame waits for a terminal that takes no output (what gives the terminal back
// then waits half a second at most).  SIGINT is the break (console.h), noticed also
// while a frame waits so.  SIGTSTP gives the terminal back and stops the program, and
// once continued in the foreground the program takes it again and redraws the whole
// screen.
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
#include "platform/posix/terminal_charset.h"
#include "platform/posix/terminal_frame.h"
#include "platform/posix/terminal_signals.h"

namespace {

enum ToneDevice { ToneNotTried, ToneSpeaker, ToneBell };

// Everything the terminal's backend keeps while it has the terminal.  The signal
// handlers' steps (terminal_signals.h) use it too: it is plain memory with no
// allocation (but for the bytes received, which no handler touches), and the steps only
// read it or set the flags.
struct TerminalState {
  termios OriginalModes;
  volatile sig_atomic_t Opened = 0;
  // Stopped by SIGTSTP: the terminal is the shell's until the program is continued in
  // the foreground.
  volatile sig_atomic_t GivenBack = 0;
  volatile sig_atomic_t BreakNoted = 0;
  volatile sig_atomic_t ResizeNoted = 0;

  TerminalBytes Frame;
  TerminalBytes Closing;
  ShownScreen Shown;
  const ScreenModel* LastModel = nullptr;
  // The terminal's character set, UTF-8 unless the locale names another that holds the
  // Czech letters.
  TerminalCharset Charset;
  // The terminal's output goes through a description of its own that never blocks (see
  // OpenOutput), so that the program can wait for a terminal that takes no output (its
  // emulator stalled) and still end on a signal.  Where none can be opened, standard
  // output is written as it is.
  int Output = STDOUT_FILENO;
  // Bytes received and not yet decoded: the start of a sequence, or keys typed ahead.
  std::string ReceivedBytes;

  ToneDevice Speaker = ToneNotTried;
  bool ToneSounding = false;
};
TerminalState Terminal;

// The speaker's clock, whose divisor KIOCSOUND takes.
constexpr long SpeakerClockHertz = 1193180;

// --- Output --------------------------------------------------------------------------

// What a frame waits for a terminal that takes no output, once a break is noted, and
// what the output that gives the terminal back waits in all: the program is ending.
// A frame takes longer to go out than the few bytes that give the terminal back, so a
// break ends the program about as soon as the other signals that end it.
constexpr int BrokenFrameWaitMilliseconds = 10;
constexpr int ClosingWaitMilliseconds = 500;

long MillisecondsNow() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec * 1000L + now.tv_nsec / 1000000L;
}

// Waits until the terminal takes output, up to limitMilliseconds (-1: no limit); false
// when the time ran out.  A wait without a limit lets the signals that end the program
// in, so that it ends while the terminal takes nothing, and returns at once, to be
// limited by the caller, once a break is noted: a Ctrl-C that came before the wait
// began is never waited past.
bool WaitForTerminal(int limitMilliseconds) {
  pollfd terminal{Terminal.Output, POLLOUT, 0};
  if (limitMilliseconds >= 0) return poll(&terminal, 1, limitMilliseconds) != 0;
  sigset_t previous;
  HoldTerminalSignals(previous);
  const sigset_t lettingIn = LettingEndingSignalsIn(previous);
  const int ready = Terminal.BreakNoted ? 1 : ppoll(&terminal, 1, nullptr, &lettingIn);
  sigprocmask(SIG_SETMASK, &previous, nullptr);
  return ready != 0;
}

// Writes everything, waiting for the terminal as long as limitMilliseconds allows (-1:
// as long as it takes, until a break is noted).  What is left when the time runs out,
// or when the terminal is gone, is dropped: there is no one left to show it to.
void WriteAll(const char* bytes, std::size_t length, int limitMilliseconds) {
  const long start = MillisecondsNow();
  while (length > 0) {
    const ssize_t written = write(Terminal.Output, bytes, length);
    if (written > 0) {
      bytes += written;
      length -= static_cast<std::size_t>(written);
      continue;
    }
    if (written < 0 && errno == EINTR) continue;
    if (written == 0 || errno != EAGAIN) return;
    int limit = limitMilliseconds;
    if (Terminal.BreakNoted && (limit < 0 || limit > BrokenFrameWaitMilliseconds))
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
  Terminal.Output = output >= 0 ? output : STDOUT_FILENO;
}

void CloseOutput() {
  if (Terminal.Output != STDOUT_FILENO) close(Terminal.Output);
  Terminal.Output = STDOUT_FILENO;
}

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
  if (Terminal.Speaker == ToneSpeaker) ioctl(STDOUT_FILENO, KIOCSOUND, 0);
  Terminal.Closing.Length = 0;
  // Resetting the scroll region moves the cursor home, so the position comes last.
  AppendBytes(Terminal.Closing, "\x1b[0m\x1b[r\x1b[?7h\x1b[?25h");
  AppendFinalPosition(Terminal.LastModel, Terminal.Shown, Terminal.Closing);
  Flush(Terminal.Closing, ClosingWaitMilliseconds);
  tcsetattr(STDIN_FILENO, TCSANOW, &Terminal.OriginalModes);
}

// Before a stop: the terminal is the shell's until the program is continued.
void GiveBackForStop() {
  if (!Terminal.Opened || Terminal.GivenBack) return;
  GiveTerminalBack();
  Terminal.GivenBack = 1;
}

// Continued: while the program was stopped the shell had the terminal in its own
// modes, which are now the ones to give back at the end.  The program's modes come
// back at once, the scroll region and the whole screen with the next frame.  In the
// background nothing is touched: being brought to the foreground continues it again.
void TakeTerminalAgain() {
  if (!Terminal.Opened) return;
  const pid_t foreground = tcgetpgrp(STDIN_FILENO);
  if (foreground != -1 && foreground != getpgrp()) return;
  if (Terminal.GivenBack) tcgetattr(STDIN_FILENO, &Terminal.OriginalModes);
  Terminal.GivenBack = 0;
  const termios modes = ProgramModes(Terminal.OriginalModes);
  // At once: a handler must not wait for output the terminal may never take.
  tcsetattr(STDIN_FILENO, TCSANOW, &modes);
  Terminal.ResizeNoted = 1;
}

constexpr TerminalSignalSteps SignalSteps = {
    .NoteBreak = [] { Terminal.BreakNoted = 1; },
    .NoteResize = [] { Terminal.ResizeNoted = 1; },
    .GiveBackForStop = GiveBackForStop,
    .TakeBack = TakeTerminalAgain,
    .Close = CloseTerminal,
};

// The terminal is gone (a hang-up without the signal, or a read error): end as the
// hang-up signal would.
[[noreturn]] void EndOnLostTerminal() {
  CloseTerminal();
  EndAsTheSignalWould(SIGHUP);
}

// --- The backend -------------------------------------------------------------------------

ConsoleOpening OpenTerminal() {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) return NotATerminal;
  if (!TerminalShowsScreens()) return TerminalCannotShowScreen;
  if (tcgetattr(STDIN_FILENO, &Terminal.OriginalModes) != 0) return NotATerminal;
  const termios modes = ProgramModes(Terminal.OriginalModes);
  if (tcsetattr(STDIN_FILENO, TCSADRAIN, &modes) != 0) return NotATerminal;
  Terminal.BreakNoted = 0;
  Terminal.GivenBack = 0;
  Terminal.Charset = CharsetOfLocale();
  OpenOutput();
  Terminal.Opened = 1;
  InstallTerminalSignals(SignalSteps);
  Terminal.Frame.Length = 0;
  Terminal.ResizeNoted = 0;
  AppendTerminalSize(MeasuredSize(), Terminal.Shown, Terminal.Frame);
  Flush(Terminal.Frame);
  return ConsoleOpened;
}

void CloseTerminal() {
  sigset_t previous;
  HoldTerminalSignals(previous);
  if (Terminal.Opened) {
    Terminal.Opened = 0;
    if (!Terminal.GivenBack) GiveTerminalBack();
    Terminal.GivenBack = 0;
    RestoreTerminalSignals();
    CloseOutput();
  }
  sigprocmask(SIG_SETMASK, &previous, nullptr);
}

void ShowScreen(const ScreenModel& screen, int scrolledRows, bool cleared) {
  Terminal.LastModel = &screen;
  if (!Terminal.Opened || Terminal.GivenBack) return;
  // A stop in the middle of a frame would give the terminal back inside a sequence.
  sigset_t previous;
  HoldTerminalSignals(previous);
  Terminal.Frame.Length = 0;
  // A resize may have moved or reset the scroll region, and the terminal may have
  // rewrapped or dropped what it showed: the frame sets both up again and redraws.
  const bool resized = Terminal.ResizeNoted;
  Terminal.ResizeNoted = 0;
  const TerminalSize size = resized ? MeasuredSize() : TerminalSize{};
  AppendFrame(screen, scrolledRows, cleared, resized ? &size : nullptr, Terminal.Charset,
              Terminal.Shown, Terminal.Frame);
  Flush(Terminal.Frame);
  sigprocmask(SIG_SETMASK, &previous, nullptr);
}

// Reads raw key bytes, waiting up to timeoutMilliseconds (-1: no limit).  Returns the
// number read, 0 when the time ran out, -1 when a signal interrupted the wait.
// As poll() on the keyboard, with the signal mask set to mask while it waits.
int WaitForKeys(int timeoutMilliseconds, const sigset_t& mask) {
  pollfd keyboard{STDIN_FILENO, POLLIN, 0};
  if (timeoutMilliseconds < 0) return ppoll(&keyboard, 1, nullptr, &mask);
  const timespec timeout{timeoutMilliseconds / 1000, (timeoutMilliseconds % 1000) * 1000000L};
  return ppoll(&keyboard, 1, &timeout, &mask);
}

int ReadTerminalBytes(unsigned char* buffer, int size, int timeoutMilliseconds) {
  // Held from before the redraw until the wait begins, which lets them in: a Ctrl-C
  // that came meanwhile (while the redraw waited for the terminal, say) is noticed
  // here or ends the wait at once, and is never waited past.
  sigset_t previous;
  HoldTerminalSignals(previous);
  if (Terminal.ResizeNoted && Terminal.LastModel != nullptr)
    ShowScreen(*Terminal.LastModel, 0, false);
  const int ready = Terminal.BreakNoted ? -1 : WaitForKeys(timeoutMilliseconds, previous);
  const bool interrupted = ready < 0 && (Terminal.BreakNoted || errno == EINTR);
  sigprocmask(SIG_SETMASK, &previous, nullptr);
  if (interrupted) return -1;
  if (ready == 0) return 0;
  if (ready > 0) {
    const ssize_t received = read(STDIN_FILENO, buffer, static_cast<std::size_t>(size));
    if (received > 0) return static_cast<int>(received);
    if (received < 0 && (errno == EINTR || errno == EAGAIN)) return -1;
  }
  EndOnLostTerminal();
}

// The key decoder takes UTF-8: a byte of another set is kept as the UTF-8 of its
// character (escape sequences are ASCII in every set, and stay as they are).
void KeepReceivedByte(unsigned char byte) {
  if (Terminal.Charset.Utf8 || byte < 0x80) {
    Terminal.ReceivedBytes += static_cast<char>(byte);
  } else if (Terminal.Charset.Utf8Length[byte] == 0) {
    Terminal.ReceivedBytes += static_cast<char>(0xFF);  // never valid UTF-8: an unknown character
  } else {
    Terminal.ReceivedBytes.append(Terminal.Charset.Utf8OfByte[byte],
                                  Terminal.Charset.Utf8Length[byte]);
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
  while (keys.size() == before && Terminal.BreakNoted == 0) {
    if (DecodePendingKey(Terminal.ReceivedBytes, true, keys)) continue;
    const bool partial = !Terminal.ReceivedBytes.empty();
    if (!ReceiveBytes(partial ? SequenceWaitMilliseconds : -1))
      DecodePendingKey(Terminal.ReceivedBytes, false, keys);
  }
}

bool BreakRequested() { return Terminal.BreakNoted != 0; }

void SoundTone(int hertz) {
  if (Terminal.Speaker == ToneNotTried)
    Terminal.Speaker = ioctl(STDOUT_FILENO, KIOCSOUND, 0) == 0 ? ToneSpeaker : ToneBell;
  if (Terminal.Speaker == ToneSpeaker) {
    ioctl(STDOUT_FILENO, KIOCSOUND, hertz > 0 ? SpeakerClockHertz / hertz : 0);
  } else if (!Terminal.ToneSounding) {
    WriteAll("\a", 1, -1);
  }
  Terminal.ToneSounding = true;
}

void SilenceTone() {
  if (Terminal.Speaker == ToneSpeaker) ioctl(STDOUT_FILENO, KIOCSOUND, 0);
  Terminal.ToneSounding = false;
}

void PauseMilliseconds(int milliseconds) {
  timespec left{milliseconds / 1000, (milliseconds % 1000) * 1000000L};
  while (nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
}

constexpr ConsoleBackend TerminalBackend = {
    .ShowScreen = ShowScreen,
    .ReadKeys = ReadTerminalKeys,
    .BreakRequested = BreakRequested,
    .StartTone = SoundTone,
    .Wait = PauseMilliseconds,
    .StopTone = SilenceTone,
    .NoteText = nullptr,
    .Close = CloseTerminal,
};

}  // namespace

MachineConsole OpenMachineConsole() {
  const ConsoleOpening opening = OpenTerminal();
  return {opening, opening == ConsoleOpened ? &TerminalBackend : nullptr};
}
