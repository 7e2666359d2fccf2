/*
 * Opens the terminal, runs the viewer on it and writes messages on the console only once the
 * terminal is released.
 */
#include "screens/viewer_session.h"

#include <memory>
#include <string>

namespace vamo {

MaybeRunEnd RunViewerSession(Terminal* terminal, Console& console, ViewerSetup& setup) {
  std::string reason = "no terminal";
  std::unique_ptr<KeyInput> keys = terminal ? terminal->Open(reason) : nullptr;
  if (!keys) {
    WriteErrorLine(console, kViewerNotStarted + reason);
    return std::nullopt;
  }
  ViewerResult result;
  {
    // Screen is built on *keys, so this block ends it before the reset below.
    Screen screen(*keys);
    result = RunHistoryViewer(screen, setup);
  }
  keys.reset();  // the terminal is back as it was
  for (const std::string& line : result.message) WriteErrorLine(console, line);
  return result.end;
}

}  // namespace vamo
