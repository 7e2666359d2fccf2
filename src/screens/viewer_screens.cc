/*
 * Ties the viewer's screen callbacks to the functions that show them; each gives back nullopt, so
 * none of them ends the run.
 */
#include "screens/viewer_screens.h"

#include "screens/summary_screen.h"
#include "screens/today_at_glance.h"
#include "screens/usage_graph.h"

namespace vamo {

ViewerScreens MakeViewerScreens(FileSystem& files) {
  ViewerScreens screens;
  screens.usageGraph = [](Screen& screen, ViewerState& state) -> MaybeRunEnd {
    ShowUsageGraph(screen, state);
    return std::nullopt;
  };
  screens.summary = [](Screen& screen, ViewerState& state) -> MaybeRunEnd {
    ShowSummary(screen, state);
    return std::nullopt;
  };
  // Holds files by reference, so it must outlive the returned screens; the path is joined anew at
  // each opening.
  screens.todayAtGlance = [&files](Screen& screen, ViewerState& state) -> MaybeRunEnd {
    ShowTodayAtGlance(screen, files, JoinPath(state.directory, state.names.days));
    return std::nullopt;
  };
  return screens;
}

}  // namespace vamo
