#pragma once
// Where the screens' keys come from: the terminal, or a script in tests.

#include "textui/cell_screen.h"
#include "textui/key_codes.h"

namespace vamo {

class KeyInput {
 public:
  virtual ~KeyInput() = default;
  // Shows the screen as it is now, then waits for one key press.
  virtual KeyPress ReadKey(const CellScreen& screen) = 0;
};

}  // namespace vamo
