#include "textui/terminal_signals.h"

#include <unistd.h>

#include <cstring>
#include <iterator>

namespace vamo {
namespace {

// Signals that end the process: the terminal is given back first, then the
// signal takes its normal course (exit status and core dump as without us).
constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT,
                                  SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};
// Signals the key loop answers: Ctrl-Z, fg, a new window size.
constexpr int kLoopSignals[] = {SIGTSTP, SIGCONT, SIGWINCH};

volatile sig_atomic_t gStopAsked = 0;
volatile sig_atomic_t gContinued = 0;
volatile sig_atomic_t gResized = 0;

bool (*gGiveBack)() = nullptr;
char gAfterEnd[64] = "";

extern "C" void GiveBackAndRaise(int signal) {
  if (gGiveBack != nullptr && gGiveBack()) {
    std::size_t length = std::strlen(gAfterEnd);
    const char* rest = gAfterEnd;
    while (length > 0) {
      const ssize_t written = ::write(STDOUT_FILENO, rest, length);
      if (written <= 0) break;
      rest += written;
      length -= static_cast<std::size_t>(written);
    }
  }
  ::signal(signal, SIG_DFL);
  ::raise(signal);
}

extern "C" void NoteLoopSignal(int signal) {
  if (signal == SIGTSTP) gStopAsked = 1;
  if (signal == SIGCONT) gContinued = 1;
  if (signal == SIGWINCH) gResized = 1;
}

bool IsIgnored(int signal) {
  struct sigaction current {};
  return sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
}

}  // namespace

static_assert(std::size(kEndingSignals) == 9 && std::size(kLoopSignals) == 3);

void SetBytesAfterEnd(std::string_view bytes) {
  std::size_t length = 0;
  for (std::size_t i = 0; i < bytes.size() && length + 1 < sizeof gAfterEnd; ++i) {
    if (bytes[i] == '$' && i + 1 < bytes.size() && bytes[i + 1] == '<') {  // a delay, "$<50>"
      const std::size_t close = bytes.find('>', i);
      if (close == std::string_view::npos) break;
      i = close;
      continue;
    }
    gAfterEnd[length++] = bytes[i];
  }
  gAfterEnd[length] = '\0';
}

void TerminalSignals::Install(bool (*giveBack)()) {
  gGiveBack = giveBack;
  for (std::size_t i = 0; i < kEnding; ++i) {
    installedEnding_[i] = !IsIgnored(kEndingSignals[i]);
    if (!installedEnding_[i]) continue;
    struct sigaction action {};
    action.sa_handler = GiveBackAndRaise;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND;
    sigaction(kEndingSignals[i], &action, &previousEnding_[i]);
  }
  sigset_t loop;
  sigemptyset(&loop);
  for (std::size_t i = 0; i < kLoop; ++i) {
    installedLoop_[i] = !IsIgnored(kLoopSignals[i]);
    if (!installedLoop_[i]) continue;
    sigaddset(&loop, kLoopSignals[i]);
    struct sigaction action {};
    action.sa_handler = NoteLoopSignal;
    sigemptyset(&action.sa_mask);
    sigaction(kLoopSignals[i], &action, &previousLoop_[i]);
  }
  gStopAsked = 0;
  gContinued = 0;
  gResized = 0;
  sigprocmask(SIG_BLOCK, &loop, &previousMask_);
  waitMask_ = previousMask_;
  for (int signal : kLoopSignals) sigdelset(&waitMask_, signal);
}

void TerminalSignals::Restore() {
  for (std::size_t i = 0; i < kEnding; ++i)
    if (installedEnding_[i]) sigaction(kEndingSignals[i], &previousEnding_[i], nullptr);
  for (std::size_t i = 0; i < kLoop; ++i)
    if (installedLoop_[i]) sigaction(kLoopSignals[i], &previousLoop_[i], nullptr);
  // A Ctrl-Z still pending takes its normal course now.
  sigprocmask(SIG_SETMASK, &previousMask_, nullptr);
  gGiveBack = nullptr;
}

LoopSignals TerminalSignals::Take() {
  LoopSignals taken{gStopAsked != 0, gContinued != 0, gResized != 0};
  gStopAsked = 0;
  gContinued = 0;
  gResized = 0;
  return taken;
}

void TerminalSignals::Stop(const std::function<void(bool)>& giveBack) {
  // Under a parent program (sh -c, make) the parent stops at once, and its
  // shell may have taken the terminal back already: then the shell's modes
  // and prompt stay as they are (the picture is restored on fg anyway).
  // The writes must not stop us (SIGTTOU) should the shell take it
  // meanwhile, or its fg would wake us only to stop ourselves for good.
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  struct sigaction writes {};
  sigaction(SIGTTOU, &ignore, &writes);
  giveBack(tcgetpgrp(STDIN_FILENO) == getpgrp());
  sigaction(SIGTTOU, &writes, nullptr);
  // An fg already given while we gave the terminal back: no stop now.
  sigset_t pending;
  sigemptyset(&pending);
  if (sigpending(&pending) == 0 && sigismember(&pending, SIGCONT)) return;
  struct sigaction standard {};
  standard.sa_handler = SIG_DFL;
  sigemptyset(&standard.sa_mask);
  struct sigaction ours {};
  sigaction(SIGTSTP, &standard, &ours);
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  ::raise(SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &stop, nullptr);  // stops here until fg
  sigprocmask(SIG_BLOCK, &stop, nullptr);
  sigaction(SIGTSTP, &ours, nullptr);
}

}  // namespace vamo
