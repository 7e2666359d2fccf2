#pragma once
// "Today at Glance" (Alt-D in the viewer): one day of the day file with its
// calls, human callers, files, bytes and connects. It opens on the newest
// day; Left, Right, Home and End step through the days, Alt-S shows the
// totals of all days and Alt-A the average day, any other key closes it.

#include <string>

#include "platform/file_system.h"
#include "textui/screen.h"

namespace vamo {

// Opens and closes the day file itself. A missing or empty day file shows
// the window without values and with 0 days; its keys still work.
void ShowTodayAtGlance(Screen& screen, FileSystem& files, const std::string& dayFilePath);

}  // namespace vamo
