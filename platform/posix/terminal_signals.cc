// The terminal's signals (terminal_signals.h): the sets of signals, the handlers and
// what they replaced.
#include "platform/posix/terminal_signals.h"

#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <initializer_list>

namespace {

// The kernel's first real-time signal.  The C library keeps those below its own SIGRTMIN
// for itself (glibc: 32 for cancelling threads, 33 for changing the ids of every
// thread) and refuses sigaction() and its masks for them; yet the kernel's own action
// for one sent from outside ends the program as any real-time signal's does.
constexpr int KernelFirstRealTimeSignal = 32;

// An action as the kernel's rt_sigaction takes it on x86-64 and arm64 (the kernel's own
// struct sigaction, whose header cannot stand beside <signal.h>): the handler, the
// flags, the return into the library (x86-64 needs one), and a mask of the kernel's 64
// signals, signal n at bit n - 1.
using KernelMask = std::uint64_t;
static_assert(NSIG - 1 == 8 * sizeof(KernelMask), "one bit of the kernel's mask a signal");
struct KernelAction {
  std::uintptr_t Handler;
  unsigned long Flags;
  std::uintptr_t Restorer;
  KernelMask Mask;
};

int SetKernelAction(int signal, const KernelAction* action, KernelAction* previous) {
  return static_cast<int>(syscall(SYS_rt_sigaction, signal, action, previous, sizeof(KernelMask)));
}

KernelMask KernelBit(int signal) { return KernelMask{1} << (signal - 1); }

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
  // The library's own signals taken with the kernel's call, and what they had.
  KernelMask TakenLibrarySignals;
  KernelAction OriginalKernelActions[NSIG];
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

// The library's signals (KernelFirstRealTimeSignal up to SIGRTMIN) get the handler of
// the other real-time ones through the kernel's own call, where the library has put
// nothing there (its handler, on a program that cancels threads, takes only its own
// signals and ignores one sent from outside) and whoever started the program has not
// ignored them.  The program has one thread and never cancels one or changes its ids,
// so the library never needs them meanwhile.  The action is the one the library made
// for SIGINT, with its return into the library, and holds the library's signals back
// too while the handler runs.  The library's masks cannot hold them back while a frame
// is drawn: one that comes then gives the terminal back after what of the frame has
// gone out.
void TakeLibrarySignals() {
  Signals.TakenLibrarySignals = 0;
  KernelAction model{};
  if (SetKernelAction(SIGINT, nullptr, &model) != 0) return;
  KernelMask library = 0;
  for (int signal = KernelFirstRealTimeSignal; signal < SIGRTMIN; ++signal)
    library |= KernelBit(signal);
  for (int signal = KernelFirstRealTimeSignal; signal < SIGRTMIN; ++signal) {
    KernelAction& found = Signals.OriginalKernelActions[signal];
    if (SetKernelAction(signal, nullptr, &found) != 0 ||
        found.Handler != reinterpret_cast<std::uintptr_t>(SIG_DFL))
      continue;
    KernelAction ours = model;
    ours.Handler = reinterpret_cast<std::uintptr_t>(&EndOnSignal);
    ours.Flags = model.Flags | SA_SIGINFO;
    ours.Mask = model.Mask | library;
    if (SetKernelAction(signal, &ours, nullptr) == 0)
      Signals.TakenLibrarySignals |= KernelBit(signal);
  }
}

void GiveLibrarySignalsBack() {
  for (int signal = KernelFirstRealTimeSignal; signal < SIGRTMIN; ++signal)
    if ((Signals.TakenLibrarySignals & KernelBit(signal)) != 0)
      SetKernelAction(signal, &Signals.OriginalKernelActions[signal], nullptr);
  Signals.TakenLibrarySignals = 0;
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
  TakeLibrarySignals();
}

void RestoreTerminalSignals() {
  for (int signal = 1; signal < NSIG; ++signal)
    if (sigismember(&Signals.InstalledSignals, signal) == 1)
      sigaction(signal, &Signals.OriginalActions[signal], nullptr);
  GiveLibrarySignalsBack();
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

// With the kernel's own calls, which take the library's signals too.
void EndAsTheSignalWould(int signal) {
  const KernelAction own{};  // SIG_DFL, holding nothing back
  SetKernelAction(signal, &own, nullptr);
  const KernelMask just = KernelBit(signal);
  syscall(SYS_rt_sigprocmask, SIG_UNBLOCK, &just, nullptr, sizeof just);
  kill(getpid(), signal);
  _exit(128 + signal);  // not reached: the signal's action has ended the program
}
