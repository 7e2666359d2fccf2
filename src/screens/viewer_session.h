#pragma once
// The viewer step of a run: takes the terminal over, runs the history viewer
// and gives the terminal back before anything else is written. Without a
// terminal that can be driven it says so in one line and the run goes on.

#include "frame/run_end.h"
#include "platform/console.h"
#include "screens/history_viewer.h"
#include "textui/terminal.h"

namespace vamo {

inline constexpr char kViewerNotStarted[] = "History viewer not started: ";

// terminal may be null (no terminal at all). A fatal end of the viewer
// writes its message on the console once the terminal is back.
[[nodiscard]] MaybeRunEnd RunViewerSession(Terminal* terminal, Console& console, ViewerSetup& setup);

}  // namespace vamo
