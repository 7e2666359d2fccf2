#pragma once
// A fatal end of the run travels back to main as a value: the message has
// already been written, main returns the exit code.

#include <optional>

namespace vamo {

struct RunEnd {
  int exitCode = 0;

  friend bool operator==(const RunEnd&, const RunEnd&) = default;
};

// Empty when the run goes on.
using MaybeRunEnd = std::optional<RunEnd>;

}  // namespace vamo
