#pragma once
// The text-window layer the screens draw with: framed windows over the cell
// screen that save and restore the cells they cover, text output at a
// 1-based position inside the current window, scrolling, the cursor, and
// keys read as one-byte key codes.
//
// The screen takes the terminal's size. When the terminal changes it, the
// screen forgets every window, takes the new size and asks each part of
// the picture (a ScreenLayer), lowest first, to open its windows anew and
// fill them; the key loops themselves never see the change.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "textui/cell_screen.h"
#include "textui/key_input.h"

namespace vamo {

// The eight frame characters: top-left, top, top-right, left, right,
// bottom-left, bottom, bottom-right.
struct FrameCharacters {
  std::uint8_t topLeft, top, topRight, left, right, bottomLeft, bottom, bottomRight;
};
inline constexpr FrameCharacters kSingleFrame{0xDA, 0xC4, 0xBF, 0xB3, 0xB3, 0xC0, 0xC4, 0xD9};
inline constexpr FrameCharacters kDoubleFrame{0xC9, 0xCD, 0xBB, 0xBA, 0xBA, 0xC8, 0xCD, 0xBC};

inline constexpr std::uint8_t kBellCharacter = 7;

// One window. Its inner area is given in screen columns and rows from 0; the
// output position inside it counts from 1.
struct Window {
  int left = 0, top = 0, width = 0, height = 0;
  std::uint8_t foreground = kLightGrey, background = kBlack;
  int column = 1, row = 1;
  bool isOpen = false;

  // What the window covered, put back when it closes.
  int savedLeft = 0, savedTop = 0, savedWidth = 0, savedHeight = 0;
  std::vector<Cell> saved;
  // The frame, kept so a new title can restore the top line beneath it.
  bool framed = false;
  FrameCharacters frame{};
  std::uint8_t frameAttribute = 7;
};

class Screen {
 public:
  explicit Screen(KeyInput& keys);
  Screen(const Screen&) = delete;
  Screen& operator=(const Screen&) = delete;

  CellScreen& cells() { return cells_; }
  const CellScreen& cells() const { return cells_; }

  // Saves what the window, its frame and shadow will cover, clears the inner
  // area in the colours and makes the window the output target.
  void OpenWindow(Window& window, int left, int top, int width, int height,
                  std::uint8_t foreground, std::uint8_t background);
  // A frame one cell around the inner area; a side beyond the last column
  // or row is drawn on it. The shadow strips keep their characters and take
  // attribute 7.
  void SetFrame(Window& window, const FrameCharacters& frame, std::uint8_t foreground,
                std::uint8_t background, bool shadow);
  // The title in the top frame line, from inner column (width - length).
  void SetTitle(Window& window, std::string_view title, std::uint8_t foreground,
                std::uint8_t background);
  // Puts back the covered cells; the window opened before becomes current.
  void CloseWindow(Window& window);

  // The operations below work on the current window.
  void GoTo(int column, int row);
  void SetForeground(std::uint8_t colour);
  void SetBackground(std::uint8_t colour);
  // Writes at the output position and advances it; after the last inner
  // column it goes on at column 1 of the next row. Rows below the inner area
  // land on the screen rows beneath it. The bell character is ignored.
  void WriteText(std::string_view text);
  // The number right-aligned in at least width characters.
  void WriteNumber(long long value, int width = 0);
  // Column 1 of the next row.
  void EndLine();
  // Blanks the output position's whole row in the current colours.
  void ClearLine();
  void ScrollUp();
  void ScrollDown();
  void HideCursor();
  void ShowCursor();

  // Shows the screen now, for a note while something else is waited for.
  void Show() { keys_.Show(cells_); }
  // Waits for a key; the screen is shown first.
  std::uint8_t ReadKeyCode();
  KeyPress ReadKey();
  // Waits for a key or, where the terminal reports the mouse, a click or a
  // turn of the wheel: kMouseKey, and Mouse() tells which and where.
  KeyPress ReadKeyOrMouse();
  // Waits for up to most for a key, while something else is waited for:
  // nullopt when none came. A change of the terminal's size meanwhile lays
  // the screen out anew; it, and the mouse, are no key.
  std::optional<KeyPress> ReadKeyWithin(std::chrono::milliseconds most);
  MouseEvent Mouse() const { return keys_.Mouse(); }
  bool ReportMouse(bool on) { return keys_.ReportMouse(on); }
  // Line input at the output position over maxLength + 1 cells, starting
  // with text and the cursor at its end. Left, Right, Home, End, Backspace
  // and Del edit; other keys that type no character are ignored. Enter
  // gives the text, Esc nullopt. Where the field moves with the layout,
  // place puts the output position and colours on it before every drawing.
  std::optional<std::string> EditLine(std::string text, std::size_t maxLength,
                                      const std::function<void()>& place = nullptr);

  // The window text goes to; null when none is open.
  Window* current() { return stack_.empty() ? nullptr : stack_.back(); }

  // For ScreenLayer.
  void AddLayer(const std::function<void()>* draw) { layers_.push_back(draw); }
  void RemoveLayer(const std::function<void()>* draw) { std::erase(layers_, draw); }

 private:
  // The next key; after a change of the terminal's size, the layout anew
  // and kResizeKey.
  KeyPress NextKey();
  void LayOutAgain();
  int ClampColumn(int column) const;
  int ClampRow(int row) const;
  std::uint8_t CurrentAttribute() const;
  void PutInWindow(int column, int row, std::uint8_t character);
  void PlaceCursor();
  void DrawTopLine(const Window& window);

  KeyInput& keys_;
  CellScreen cells_;
  std::vector<Window*> stack_;
  std::vector<const std::function<void()>*> layers_;
};

// A part of the picture, for as long as it lives: draw opens its windows and
// fills them from the part's own state, at the screen's size of the moment.
// Parts draw themselves the first time; draw runs after a change of size.
class ScreenLayer {
 public:
  ScreenLayer(Screen& screen, std::function<void()> draw) : screen_(screen), draw_(std::move(draw)) {
    screen_.AddLayer(&draw_);
  }
  ~ScreenLayer() { screen_.RemoveLayer(&draw_); }
  ScreenLayer(const ScreenLayer&) = delete;
  ScreenLayer& operator=(const ScreenLayer&) = delete;

 private:
  Screen& screen_;
  std::function<void()> draw_;
};

}  // namespace vamo
