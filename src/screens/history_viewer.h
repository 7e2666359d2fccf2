#pragma once
// The history viewer: the outbound (after Alt-S the inbound) calls as a
// scrolling list with a highlight bar (20 rows on 80x25, as many as the
// terminal's height allows on others), and the key loop that opens
// the node information window and the other screens over it. It reads only
// the records it shows, so a history of any length opens at once.

#include <functional>
#include <string>
#include <vector>

#include "frame/run_end.h"
#include "frame/tariff_settings.h"
#include "history/history_files.h"
#include "nodelist/nodelist.h"
#include "platform/clock.h"
#include "platform/file_system.h"
#include "textui/screen.h"
#include "screens/call_list.h"
#include "screens/viewer_state.h"

namespace vamo {

// A screen the viewer opens by key. It draws over the viewer on the same
// Screen, may read the history file (and leave its position anywhere) and
// returns when the user leaves it; the viewer then redraws its current row.
using ViewerScreen = std::function<MaybeRunEnd(Screen&, ViewerState&)>;

// The screens behind Alt-G, Alt-T and Alt-D; an empty one makes its key do
// nothing.
struct ViewerScreens {
  ViewerScreen usageGraph;     // Alt-G
  ViewerScreen summary;        // Alt-T
  ViewerScreen todayAtGlance;  // Alt-D
};

struct ViewerSetup {
  FileSystem& files;
  const std::string& mailerDirectory;
  const HistoryNames& names;
  Nodelist& nodelist;
  const TariffSettings& tariff;
  ViewerScreens screens;
  // For "today" when going to a day; without it that is 1.1.1980.
  Clock* clock = nullptr;
  // The mailer's own zone, for the price of a corrected call.
  std::uint8_t ownZone = 0;
};

struct ViewerResult {
  // Set when the run has to end (history missing: 3, a record that cannot be
  // read: 1, a nodelist index block that cannot be read: 1).
  MaybeRunEnd end;
  // The lines written in the list window before such an end, for the plain
  // console once the terminal is given back.
  std::vector<std::string> message;
};

// Runs until Esc (or q); the windows it opened are closed again on return.
[[nodiscard]] ViewerResult RunHistoryViewer(Screen& screen, ViewerSetup& setup);

}  // namespace vamo
