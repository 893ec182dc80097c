// The terminal's signals (terminal_signals.h): the sets of signals, the handlers and
// what they replaced.
#include "platform/posix/terminal_signals.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <initializer_list>

namespace {

// What the handlers work on: plain memory, set up before any of them is installed, and
// only read by them.
struct SignalState {
  TerminalSignalSteps Steps;
  // Held back while a frame is drawn and while a handler runs (no handler runs inside
  // another, so the closing output is never interleaved).
  sigset_t HeldSignals;
  // What ends the program or asks for it (Ctrl-C, a resize) is let in while a frame
  // waits for a terminal that takes no output.
  sigset_t SignalsLetInWhileWaiting;
  // The handlers installed, and what they replaced.
  sigset_t InstalledSignals;
  struct sigaction OriginalActions[NSIG];
};
SignalState Signals;

void NoteBreak(int) { Signals.Steps.NoteBreak(); }
void NoteResize(int) { Signals.Steps.NoteResize(); }

// Stops as the signal's own action would, with the terminal given back first, and
// takes it again once continued.
void StopOnSignal(int) {
  const int savedError = errno;
  Signals.Steps.GiveBackForStop();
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
  Signals.Steps.TakeBack();
  errno = savedError;
}

void TakeBackOnContinue(int) {
  const int savedError = errno;
  Signals.Steps.TakeBack();
  errno = savedError;
}

// The signals whose own action ends the program, and the real-time ones (numbered only
// at run time), which end it too; but SIGINT, the break key's, and SIGXFSZ, which the
// files take so that a write beyond the file-size limit fails with an error of its own.
constexpr int EndingSignals[] = {
    SIGHUP,  SIGQUIT, SIGILL,  SIGTRAP,   SIGABRT, SIGBUS,    SIGFPE,  SIGUSR1, SIGSEGV, SIGUSR2,
    SIGPIPE, SIGALRM, SIGTERM, SIGSTKFLT, SIGXCPU, SIGVTALRM, SIGPROF, SIGIO,   SIGPWR,  SIGSYS,
};

// Those the processor raises on an instruction of the program.  They are never held
// back (one that is ends the program at once), and one raised so, rather than sent,
// goes on to the handler that had it before: the floating-point trap's run-time error,
// or a sanitizer's report.
constexpr int Faults[] = {SIGILL, SIGTRAP, SIGBUS, SIGFPE, SIGSEGV, SIGSYS};

bool IsFault(int signal) {
  for (int fault : Faults)
    if (fault == signal) return true;
  return false;
}

template <typename Step>
void ForEachEndingSignal(Step step) {
  for (int signal : EndingSignals) step(signal);
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) step(signal);
}

void MakeSignalSets() {
  sigemptyset(&Signals.HeldSignals);
  sigemptyset(&Signals.SignalsLetInWhileWaiting);
  ForEachEndingSignal([](int signal) {
    if (IsFault(signal)) return;
    sigaddset(&Signals.HeldSignals, signal);
    sigaddset(&Signals.SignalsLetInWhileWaiting, signal);
  });
  for (int signal : {SIGINT, SIGWINCH}) {
    sigaddset(&Signals.HeldSignals, signal);
    sigaddset(&Signals.SignalsLetInWhileWaiting, signal);
  }
  for (int signal : {SIGTSTP, SIGCONT}) sigaddset(&Signals.HeldSignals, signal);
}

bool IsHandler(const struct sigaction& action) {
  return (action.sa_flags & SA_SIGINFO) != 0 ||
         (action.sa_handler != SIG_DFL && action.sa_handler != SIG_IGN);
}

// The terminal is given back, and the program ends as the signal would have ended it;
// a fault of the program's own goes on to the handler that had it before, if any.
void EndOnSignal(int signal, siginfo_t* info, void* context) {
  Signals.Steps.Close();
  const struct sigaction& before = Signals.OriginalActions[signal];
  if (!IsFault(signal) || info == nullptr || info->si_code <= 0 || !IsHandler(before))
    EndAsTheSignalWould(signal);
  if ((before.sa_flags & SA_SIGINFO) != 0) {
    before.sa_sigaction(signal, info, context);
  } else {
    before.sa_handler(signal);
  }
}

void InstallHandler(int signal, struct sigaction action) {
  action.sa_mask = Signals.HeldSignals;
  sigaction(signal, &action, &Signals.OriginalActions[signal]);
  sigaddset(&Signals.InstalledSignals, signal);
}

// A signal that ends the program gives the terminal back first, unless whoever started
// the program ignores it (nohup's hang-up, say): then it ends nothing, and stays so.
void InstallEndingHandler(int signal) {
  struct sigaction found {};
  sigaction(signal, nullptr, &found);
  if ((found.sa_flags & SA_SIGINFO) == 0 && found.sa_handler == SIG_IGN) return;
  struct sigaction action {};
  action.sa_sigaction = EndOnSignal;
  // On the stack of the handler before, if it has one of its own (a sanitizer's, for a
  // stack overflow).
  action.sa_flags = SA_SIGINFO | (found.sa_flags & SA_ONSTACK);
  InstallHandler(signal, action);
}

}  // namespace

// No SA_RESTART: a read blocked on the keyboard returns, and the Ctrl-C is noticed.
void InstallTerminalSignals(const TerminalSignalSteps& steps) {
  Signals.Steps = steps;
  MakeSignalSets();
  sigemptyset(&Signals.InstalledSignals);
  constexpr struct {
    int Signal;
    void (*Handler)(int);
  } Noted[] = {{SIGINT, NoteBreak},
               {SIGWINCH, NoteResize},
               {SIGTSTP, StopOnSignal},
               {SIGCONT, TakeBackOnContinue}};
  for (const auto& noted : Noted) {
    struct sigaction action {};
    action.sa_handler = noted.Handler;
    InstallHandler(noted.Signal, action);
  }
  ForEachEndingSignal(InstallEndingHandler);
}

void RestoreTerminalSignals() {
  for (int signal = 1; signal < NSIG; ++signal)
    if (sigismember(&Signals.InstalledSignals, signal) == 1)
      sigaction(signal, &Signals.OriginalActions[signal], nullptr);
}

void HoldTerminalSignals(sigset_t& previous) {
  sigprocmask(SIG_BLOCK, &Signals.HeldSignals, &previous);
}

sigset_t LettingEndingSignalsIn(const sigset_t& held) {
  sigset_t mask = held;
  for (int signal = 1; signal < NSIG; ++signal)
    if (sigismember(&Signals.SignalsLetInWhileWaiting, signal) == 1) sigdelset(&mask, signal);
  return mask;
}

void EndAsTheSignalWould(int signal) {
  struct sigaction own {};
  own.sa_handler = SIG_DFL;
  sigemptyset(&own.sa_mask);
  sigaction(signal, &own, nullptr);
  sigset_t just;
  sigemptyset(&just);
  sigaddset(&just, signal);
  sigprocmask(SIG_UNBLOCK, &just, nullptr);
  raise(signal);
  _exit(128 + signal);  // not reached: the signal's action has ended the program
}
