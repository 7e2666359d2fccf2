#pragma once
// The mouse as terminals report it once asked to (xterm's modes 1000 and
// 1006, which tmux, screen, rxvt and the terminals of the desktops share):
// ESC [ < button ; column ; row M for a press (m for a release), or the
// older ESC [ M and three bytes of 32 + button, 33 + column, 33 + row.
// Only a click of the left button and a turn of the wheel count; a
// release, the other buttons and a drag are nothing for the screens.

#include <optional>
#include <string_view>

#include "textui/key_input.h"

namespace vamo {

// The start of the mouse's report in the older form: its three bytes follow.
inline constexpr std::string_view kOldMouseReport = "\x1b[M";
inline constexpr std::size_t kOldMouseReportLength = 6;

// A report in either form (the whole sequence, ESC included); nullopt for
// one that is no report or one the screens do not use.
std::optional<MouseEvent> MouseReportEvent(std::string_view sequence);

// What asks the terminal for the reports, and what ends them.
inline constexpr std::string_view kMouseReportsOn = "\x1b[?1000h\x1b[?1006h";
inline constexpr std::string_view kMouseReportsOff = "\x1b[?1006l\x1b[?1000l";

}  // namespace vamo
