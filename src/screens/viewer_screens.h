#pragma once
// The screens the history viewer opens by key, ready for its setup.

#include "platform/file_system.h"
#include "screens/history_viewer.h"

namespace vamo {

// The usage graph (Alt-G), the summary (Alt-T) and "Today at Glance"
// (Alt-D); the last reads the day file of the viewer's directory.
ViewerScreens MakeViewerScreens(FileSystem& files);

}  // namespace vamo
