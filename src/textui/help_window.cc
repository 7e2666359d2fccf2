/*
 * Sizes a window from the longest entries of a key list, draws it centred and waits for one key;
 * the closing-key loop opens it on request.
 */
#include "textui/help_window.h"

#include <algorithm>
#include <string>

namespace vamo {

void ShowKeyHelp(Screen& screen, std::string_view title, std::span<const KeyHelp> keys) {
  std::size_t keysWidth = 0;
  std::size_t actionWidth = std::string_view("Any key goes back.").size();
  for (const KeyHelp& key : keys) {
    keysWidth = std::max(keysWidth, key.keys.size());
    actionWidth = std::max(actionWidth, key.action.size());
  }
  // For the closing-key help the longest texts are 10 and 25, so the width is 10 + 25 + 5 = 40.
  const int width = static_cast<int>(std::max(keysWidth + actionWidth + 5, title.size() + 4));
  const int height = static_cast<int>(keys.size()) + 3;

  Window window;
  const auto draw = [&] {
    const CellScreen& cells = screen.cells();
    // In the middle; the frame and the shadow stay on the screen.
    const int left = std::max((cells.columns() - width - 2) / 2, 1);
    const int top = std::max((cells.rows() - height - 1) / 2, 1);
    screen.OpenWindow(window, left, top, width, height, kBlack, kLightGrey);
    screen.SetFrame(window, kDoubleFrame, kLightCyan, kLightGrey, true);
    screen.SetTitle(window, " " + std::string(title) + " ", kBlue, kLightGrey);
    int row = 2;
    for (const KeyHelp& key : keys) {
      screen.GoTo(2, row++);
      screen.SetForeground(kBlue);
      // Pads to the longest keys plus 2 so the actions line up: "F1, ?" gets 7 blanks when the
      // longest is 10.
      screen.WriteText(std::string(key.keys) + std::string(keysWidth - key.keys.size() + 2, ' '));
      screen.SetForeground(kBlack);
      screen.WriteText(key.action);
    }
    screen.GoTo(static_cast<int>(keysWidth) + 4, row);
    screen.WriteText("Any key goes back.");
  };
  ScreenLayer layer(screen, draw);
  draw();
  screen.ReadKeyCode();
  screen.CloseWindow(window);
}

void ReadClosingKey(Screen& screen, std::string_view helpTitle) {
  static constexpr KeyHelp kKeys[] = {
      {"F1, ?", "this help"},
      {"other keys", "back to the screen before"},
  };
  std::uint8_t code = 0;
  // The help reads its own closing key, so that key does not close the screen behind it; the loop
  // then waits for another.
  while ((code = screen.ReadKeyCode()) == key_code::kF1 || code == '?')
    ShowKeyHelp(screen, helpTitle, kKeys);
}

}  // namespace vamo
