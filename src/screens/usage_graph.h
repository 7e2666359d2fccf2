#pragma once
// The usage graph (Alt-G in the viewer): a full-screen bar chart of how much
// connect time an average day of the history on display spends in calls
// ending in each hour of the day. Outbound and inbound calls have their own
// scale, since a system calls out far less than it is called.

#include "textui/screen.h"
#include "screens/viewer_state.h"

namespace vamo {

// Reads the shown history file once from its start (its position is left
// anywhere; the viewer reads its current record again afterwards), shows the
// chart and waits for any key.
void ShowUsageGraph(Screen& screen, ViewerState& state);

}  // namespace vamo
