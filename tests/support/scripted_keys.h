#pragma once
// Keys for screen tests: a script of key presses, each screen shown before a
// key is read kept as text. A script that runs out answers Esc, so a screen
// under test always comes to an end; overrun counts those answers (a wait
// with a limit gets no key instead). A change
// of the terminal's size is a step of the script too (ResizeTo), and so is
// the mouse (MouseAt).

#include <cstddef>
#include <initializer_list>
#include <string>
#include <vector>

#include "textui/key_input.h"

namespace vamo::testing {

class ScriptedKeys : public KeyInput {
 public:
  ScriptedKeys() = default;
  ScriptedKeys(std::initializer_list<KeyPress> keys) : keys(keys) {}

  KeyPress ReadKey(const CellScreen& screen) override {
    shown.push_back(screen);
    if (next < keys.size()) {
      const KeyPress key = keys[next++];
      if (key == kResizeKey) size = sizes.at(nextSize++);
      if (key == kMouseKey) mouse = mice.at(nextMouse++);
      return key;
    }
    ++overrun;
    return kEscKey;
  }
  // A wait with a limit takes the next key of the script too; a script
  // that has run out gives none there (the time passes), so that the end of
  // a script never gives up what the screen waits for.
  std::optional<KeyPress> ReadKeyWithin(const CellScreen& screen,
                                        std::chrono::milliseconds) override {
    if (next >= keys.size()) return std::nullopt;
    return ReadKey(screen);
  }
  ScreenSize Size() const override { return size; }
  // A screen shown without reading a key is kept too.
  void Show(const CellScreen& screen) override { shown.push_back(screen); }

  MouseEvent Mouse() const override { return mouse; }
  bool ReportMouse(bool on) override {
    mouseAsked.push_back(on);
    return mouseReports;
  }

  // The mouse at this step of the script: a click or the wheel on a cell.
  KeyPress MouseAt(MouseEvent::Kind kind, int column, int row) {
    mice.push_back({kind, column, row});
    return kMouseKey;
  }

  // The terminal takes the size at this step of the script.
  KeyPress ResizeTo(int columns, int rows) {
    sizes.push_back({columns, rows});
    return kResizeKey;
  }

  // Keys typed as characters, one key press each.
  void Type(std::string_view text) {
    for (char c : text) keys.push_back(CharacterKey(c));
  }

  std::vector<KeyPress> keys;
  std::size_t next = 0;
  std::size_t overrun = 0;
  ScreenSize size;  // the terminal's size, 80x25 unless a test sets another
  std::vector<ScreenSize> sizes;
  std::size_t nextSize = 0;
  std::vector<MouseEvent> mice;
  std::size_t nextMouse = 0;
  MouseEvent mouse;
  bool mouseReports = false;     // the terminal reports the mouse when asked
  std::vector<bool> mouseAsked;  // each ReportMouse, on or off
  // The screen as it was each time a key was read or it was shown.
  std::vector<CellScreen> shown;
};

}  // namespace vamo::testing
