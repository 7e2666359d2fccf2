#pragma once
// Where the screens' keys come from: the terminal, or a script in tests.

#include "screens/cell_screen.h"
#include "screens/key_codes.h"

namespace vamo {

class KeyInput {
 public:
  virtual ~KeyInput() = default;
  // Shows the screen as it is now, then waits for one key press.
  virtual KeyPress ReadKey(const CellScreen& screen) = 0;
};

}  // namespace vamo
