#pragma once
// The summary screen (Alt-T in the viewer): totals of the history on
// display, with the average per call and per day, the number of calls and
// days, and the date and time of the first and the last call in the file.

#include "textui/screen.h"
#include "screens/viewer_state.h"

namespace vamo {

// Reads the first and the last record and then the whole file once (its
// position is left anywhere; the viewer reads its current record again
// afterwards), shows the window and waits for any key.
void ShowSummary(Screen& screen, ViewerState& state);

}  // namespace vamo
