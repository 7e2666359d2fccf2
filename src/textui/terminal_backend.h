#pragma once
// The ncurses terminal: shows the cell screen, reads keys, gives the
// terminal back on every way out. The only file that talks to ncurses.

#include "textui/terminal.h"

namespace vamo {

// True when standard output is a terminal that terminfo knows and that can
// position the cursor (TERM set, not "dumb"): escape sequences are welcome.
bool TerminalCanBeDriven();

class CursesTerminal : public Terminal {
 public:
  std::unique_ptr<KeyInput> Open(std::string& reason) override;
};

}  // namespace vamo
