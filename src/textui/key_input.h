#pragma once
// Where the screens' keys come from: the terminal, or a script in tests.

#include "textui/cell_screen.h"
#include "textui/key_codes.h"

namespace vamo {

// Not a key: the terminal has taken another size (Size() tells it), and
// the screens lay out anew. No keyboard gives scan code FF.
inline constexpr KeyPress kResizeKey{0, 0xFF};

class KeyInput {
 public:
  virtual ~KeyInput() = default;
  // Shows the screen as it is now, then waits for one key press, or for
  // the terminal to take another size that the screens fit (kResizeKey).
  virtual KeyPress ReadKey(const CellScreen& screen) = 0;
  // Shows the screen as it is now without waiting for a key: for a note
  // while the program waits for something else.
  virtual void Show(const CellScreen& /*screen*/) {}
  // The size for the screens: the terminal's, at least the smallest they fit.
  virtual ScreenSize Size() const { return {}; }
};

}  // namespace vamo
