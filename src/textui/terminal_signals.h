#pragma once
// The signals a full-screen terminal program has to answer, for the
// terminal backend: an ending signal gives the terminal back before the
// process ends as it would have without us; Ctrl-Z, fg and a new window
// size are noted for the key loop, which sees them only while it waits for
// input (they are blocked at other times, so that none slips in between a
// look at the flags and the wait).

#include <signal.h>

#include <cstddef>
#include <functional>
#include <string_view>

namespace vamo {

// What the key loop has to answer since it last looked.
struct LoopSignals {
  bool stop = false;       // Ctrl-Z
  bool continued = false;  // fg, or SIGCONT after another's SIGSTOP
  bool resized = false;
};

class TerminalSignals {
 public:
  // giveBack gives the terminal back on an ending signal and tells whether
  // it still had it; it runs in the signal handler. A signal the caller
  // ignores (nohup, a shell without job control) stays ignored.
  void Install(bool (*giveBack)());
  // The handlers and the signal mask as they were before Install.
  void Restore();

  // The signal mask for the wait for input: the loop's signals let through.
  const sigset_t& WaitMask() const { return waitMask_; }
  // The signals since the last look; the flags are cleared.
  LoopSignals Take();

  // Ctrl-Z: giveBack gives the terminal back, told whether it still has it
  // (the parent's shell may have taken it already: then only what the
  // shell would suffer from is undone, not the modes it has set), then the
  // process stops the way it would have without us, until fg.
  void Stop(const std::function<void(bool owner)>& giveBack);

 private:
  static constexpr std::size_t kEnding = 9;
  static constexpr std::size_t kLoop = 3;
  struct sigaction previousEnding_[kEnding] {};
  bool installedEnding_[kEnding] {};
  struct sigaction previousLoop_[kLoop] {};
  bool installedLoop_[kLoop] {};
  sigset_t previousMask_{};
  sigset_t waitMask_{};
};

// Bytes written to the terminal after it was given back on an ending
// signal (what clears a terminal without an alternate screen, what ends
// the mouse reports), at most 63; terminfo's padding ("$<50>") is left out.
void SetBytesAfterEnd(std::string_view bytes);

}  // namespace vamo
