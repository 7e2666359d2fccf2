#pragma once
// Where the screens' keys come from: the terminal, or a script in tests.

#include <chrono>
#include <optional>

#include "textui/cell_screen.h"
#include "textui/key_codes.h"

namespace vamo {

// Not a key: the terminal has taken another size (Size() tells it), and
// the screens lay out anew. No keyboard gives scan code FF.
inline constexpr KeyPress kResizeKey{0, 0xFF};
// Not a key either: a click or a turn of the mouse wheel, where the
// terminal reports the mouse (KeyInput::Mouse() tells which and where).
inline constexpr KeyPress kMouseKey{0, 0xFE};

struct MouseEvent {
  enum class Kind { kNone, kClick, kWheelUp, kWheelDown };
  Kind kind = Kind::kNone;
  int column = 0, row = 0;  // the screen cell, from 0
  friend bool operator==(const MouseEvent&, const MouseEvent&) = default;
};

class KeyInput {
 public:
  virtual ~KeyInput() = default;
  // Shows the screen as it is now, then waits for one key press, or for
  // the terminal to take another size that the screens fit (kResizeKey).
  virtual KeyPress ReadKey(const CellScreen& screen) = 0;
  // The same, for a screen that waits for something else meanwhile: waits
  // for up to most, and gives nullopt when no key came in that time. Keys
  // that cannot be waited for with a limit give none.
  virtual std::optional<KeyPress> ReadKeyWithin(const CellScreen& screen,
                                                std::chrono::milliseconds /*most*/) {
    Show(screen);
    return std::nullopt;
  }
  // Shows the screen as it is now without waiting for a key: for a note
  // while the program waits for something else.
  virtual void Show(const CellScreen& /*screen*/) {}
  // The size for the screens: the terminal's, at least the smallest they fit.
  virtual ScreenSize Size() const { return {}; }
  // The mouse event of the last kMouseKey.
  virtual MouseEvent Mouse() const { return {}; }
  // Asks the terminal to report clicks and the wheel (on) or to leave the
  // mouse to the terminal again (off); false where it reports no mouse.
  virtual bool ReportMouse(bool /*on*/) { return false; }
};

}  // namespace vamo
