/*
 * Keeps a stack of windows drawn into one grid of cells, which is handed to the terminal when a
 * key is read or Show is called. The last window on the stack takes the text output, and its
 * position and colours live in the Window itself. A window is opened, then framed, then titled;
 * windows close in reverse order, since each holds the cells that lay beneath it when it opened. A
 * change of size drops the stack and has the layers build it again.
 */
#include "textui/screen.h"

#include <algorithm>

namespace vamo {
namespace {

constexpr std::uint8_t kShadowAttribute = 7;

}  // namespace

Screen::Screen(KeyInput& keys) : keys_(keys), cells_(FittedSize(keys.Size())) {}

int Screen::ClampColumn(int column) const { return std::min(column, cells_.columns() - 1); }
int Screen::ClampRow(int row) const { return std::min(row, cells_.rows() - 1); }

void Screen::OpenWindow(Window& window, int left, int top, int width, int height,
                        std::uint8_t foreground, std::uint8_t background) {
  window.left = left;
  window.top = top;
  window.width = width;
  window.height = height;
  window.foreground = foreground;
  window.background = background;
  window.column = 1;
  window.row = 1;
  window.framed = false;

  // Frame one cell around, shadow two columns right and one row below.
  const int x0 = std::max(left - 1, 0);
  const int y0 = std::max(top - 1, 0);
  // A window at left 10, top 5, 20 wide and 3 high has its frame in columns 9 and 30 and rows 4
  // and 8. Its shadow reaches column 32 and row 9, so columns 9 to 32 and rows 4 to 9 are saved.
  const int x1 = std::min(left + width + 2, cells_.columns() - 1);
  const int y1 = std::min(top + height + 1, cells_.rows() - 1);
  window.savedLeft = x0;
  window.savedTop = y0;
  window.savedWidth = std::max(x1 - x0 + 1, 0);
  window.savedHeight = std::max(y1 - y0 + 1, 0);
  window.saved.clear();
  for (int row = y0; row <= y1; ++row)
    for (int column = x0; column <= x1; ++column) window.saved.push_back(cells_.at(column, row));

  const Cell blank{' ', Attribute(foreground, background)};
  for (int row = top; row < top + height; ++row)
    for (int column = left; column < left + width; ++column) cells_.Put(column, row, blank);

  window.isOpen = true;
  // The stack holds a bare pointer, so the window must stay alive and in place until it is closed
  // or the layout is dropped.
  stack_.push_back(&window);
  PlaceCursor();
}

void Screen::SetFrame(Window& window, const FrameCharacters& frame,
                      std::uint8_t foreground, std::uint8_t background, bool shadow) {
  window.framed = true;
  window.frame = frame;
  window.frameAttribute = Attribute(foreground, background);
  const std::uint8_t attribute = window.frameAttribute;
  const int x0 = window.left - 1;
  const int y0 = window.top - 1;
  const int x1 = ClampColumn(window.left + window.width);
  const int y1 = ClampRow(window.top + window.height);

  DrawTopLine(window);
  for (int row = y0 + 1; row < y1; ++row) {
    cells_.Put(x0, row, {frame.left, attribute});
    cells_.Put(x1, row, {frame.right, attribute});
  }
  cells_.Put(x0, y1, {frame.bottomLeft, attribute});
  for (int column = x0 + 1; column < x1; ++column) cells_.Put(column, y1, {frame.bottom, attribute});
  cells_.Put(x1, y1, {frame.bottomRight, attribute});

  if (!shadow) return;
  const auto shade = [this](int column, int row) {
    if (cells_.Inside(column, row)) cells_.at(column, row).attribute = kShadowAttribute;
  };
  // The side strip starts one row below the frame's top and takes in the corner; the bottom strip
  // starts two columns in, so the shadow looks shifted right and down.
  for (int row = y0 + 1; row <= y1 + 1; ++row) {
    shade(x1 + 1, row);
    shade(x1 + 2, row);
  }
  for (int column = x0 + 2; column <= x1; ++column) shade(column, y1 + 1);
}

void Screen::DrawTopLine(const Window& window) {
  const FrameCharacters& frame = window.frame;
  const std::uint8_t attribute = window.frameAttribute;
  const int x0 = window.left - 1;
  const int y0 = window.top - 1;
  const int x1 = ClampColumn(window.left + window.width);
  cells_.Put(x0, y0, {frame.topLeft, attribute});
  for (int column = x0 + 1; column < x1; ++column) cells_.Put(column, y0, {frame.top, attribute});
  cells_.Put(x1, y0, {frame.topRight, attribute});
}

void Screen::SetTitle(Window& window, std::string_view title, std::uint8_t foreground,
                      std::uint8_t background) {
  // A shorter title than the one before must not leave the old one's start.
  if (window.framed) DrawTopLine(window);
  const std::uint8_t attribute = Attribute(foreground, background);
  // One cell of the top line stays free before the right corner: with left 10, width 20 and five
  // characters the title takes columns 24 to 28, and the corner is at 30.
  const int start = window.left + (window.width - static_cast<int>(title.size())) - 1;
  for (std::size_t i = 0; i < title.size(); ++i)
    cells_.Put(start + static_cast<int>(i), window.top - 1,
               {static_cast<std::uint8_t>(title[i]), attribute});
}

void Screen::CloseWindow(Window& window) {
  // A window that LayOutAgain has dropped is no longer open, so closing it puts back no cells of
  // the old size.
  if (!window.isOpen) return;
  std::size_t i = 0;
  for (int row = window.savedTop; row < window.savedTop + window.savedHeight; ++row)
    for (int column = window.savedLeft; column < window.savedLeft + window.savedWidth; ++column)
      cells_.at(column, row) = window.saved[i++];
  window.saved.clear();
  window.isOpen = false;
  std::erase(stack_, &window);
  PlaceCursor();
}

std::uint8_t Screen::CurrentAttribute() const {
  const Window* window = stack_.back();
  return Attribute(window->foreground, window->background);
}

// Turns the 1-based position into a screen cell without clipping to the window. The stack must not
// be empty; the callers check that first.
void Screen::PutInWindow(int column, int row, std::uint8_t character) {
  const Window* window = stack_.back();
  cells_.Put(window->left + column - 1, window->top + row - 1, {character, CurrentAttribute()});
}

void Screen::PlaceCursor() {
  const Window* window = current();
  if (window == nullptr) return;
  const int column = window->left + window->column - 1;
  const int row = window->top + window->row - 1;
  // A position off the screen leaves the cursor where it was, while the window's own position
  // still moves on.
  if (!cells_.Inside(column, row)) return;
  cells_.cursorColumn = column;
  cells_.cursorRow = row;
}

void Screen::GoTo(int column, int row) {
  if (Window* window = current()) {
    window->column = column;
    window->row = row;
    PlaceCursor();
  }
}

void Screen::SetForeground(std::uint8_t colour) {
  if (Window* window = current()) window->foreground = colour & 0x0F;
}

void Screen::SetBackground(std::uint8_t colour) {
  if (Window* window = current()) window->background = colour & 0x0F;
}

void Screen::WriteText(std::string_view text) {
  Window* window = current();
  if (window == nullptr) return;
  for (char c : text) {
    const auto character = static_cast<std::uint8_t>(c);
    if (character == kBellCharacter) continue;
    PutInWindow(window->column, window->row, character);
    // The wrap comes at once with the last column: 20 characters in a window 20 wide already leave
    // the position on the next row, and an EndLine after them skips a row.
    if (++window->column > window->width) {
      window->column = 1;
      ++window->row;
    }
  }
  PlaceCursor();
}

void Screen::WriteNumber(long long value, int width) {
  std::string digits = std::to_string(value);
  // The sign counts as a character, and a longer number is written whole: 42 in width 5 gets three
  // blanks, 123456 none.
  if (static_cast<int>(digits.size()) < width)
    digits.insert(0, static_cast<std::size_t>(width) - digits.size(), ' ');
  WriteText(digits);
}

void Screen::EndLine() {
  if (Window* window = current()) {
    window->column = 1;
    ++window->row;
    PlaceCursor();
  }
}

void Screen::ClearLine() {
  Window* window = current();
  if (window == nullptr) return;
  for (int column = 1; column <= window->width; ++column) PutInWindow(column, window->row, ' ');
}

void Screen::ScrollUp() {
  Window* window = current();
  if (window == nullptr) return;
  const int bottom = std::min(window->top + window->height, cells_.rows()) - 1;
  // From the top down, so that each row is read before it is overwritten; ScrollDown goes the
  // other way for the same reason.
  for (int row = window->top; row < bottom; ++row)
    for (int column = window->left; column < window->left + window->width; ++column)
      cells_.Put(column, row, cells_.at(ClampColumn(column), row + 1));
  // ClearLine works on the output row, so that row is set to the freed last line for the call and
  // then put back.
  const int saved = window->row;
  window->row = bottom - window->top + 1;
  ClearLine();
  window->row = saved;
}

void Screen::ScrollDown() {
  Window* window = current();
  if (window == nullptr) return;
  const int bottom = std::min(window->top + window->height, cells_.rows()) - 1;
  for (int row = bottom; row > window->top; --row)
    for (int column = window->left; column < window->left + window->width; ++column)
      cells_.Put(column, row, cells_.at(ClampColumn(column), row - 1));
  const int saved = window->row;
  window->row = 1;
  ClearLine();
  window->row = saved;
}

void Screen::HideCursor() { cells_.cursorVisible = false; }
void Screen::ShowCursor() { cells_.cursorVisible = true; }

KeyPress Screen::NextKey() {
  const KeyPress key = keys_.ReadKey(cells_);
  if (key == kResizeKey) LayOutAgain();
  return key;
}

void Screen::LayOutAgain() {
  cells_.Resize(FittedSize(keys_.Size()));
  // Marked closed without restoring anything: the saved cells belong to the old grid.
  for (Window* window : stack_) {
    window->isOpen = false;
    window->saved.clear();
  }
  stack_.clear();
  // A copy, because a draw that adds or removes a layer would otherwise disturb the vector being
  // walked.
  const std::vector<const std::function<void()>*> layers = layers_;
  for (const std::function<void()>* draw : layers) (*draw)();
}

KeyPress Screen::ReadKey() {
  for (;;) {
    const KeyPress key = NextKey();
    if (key != kResizeKey && key != kMouseKey) return key;
  }
}

KeyPress Screen::ReadKeyOrMouse() {
  for (;;) {
    const KeyPress key = NextKey();
    if (key != kResizeKey) return key;
  }
}

// A mouse event or a change of size ends the wait early with nullopt, so a caller that needs the
// full time must watch the clock itself.
std::optional<KeyPress> Screen::ReadKeyWithin(std::chrono::milliseconds most) {
  const std::optional<KeyPress> key = keys_.ReadKeyWithin(cells_, most);
  if (key == kResizeKey) LayOutAgain();
  if (key == kResizeKey || key == kMouseKey) return std::nullopt;
  return key;
}

std::uint8_t Screen::ReadKeyCode() { return KeyCodeOf(ReadKey()); }

// Runs its own key loop with the text and cursor held here, so a new layout in the middle loses
// nothing typed. The cursor stays between 0 and the text's length.
std::optional<std::string> Screen::EditLine(std::string text, std::size_t maxLength,
                                            const std::function<void()>& place) {
  if (current() == nullptr) return std::nullopt;
  const int startColumn = current()->column;
  const int startRow = current()->row;
  const std::uint8_t foreground = current()->foreground;
  const std::uint8_t background = current()->background;
  const bool cursorWasVisible = cells_.cursorVisible;
  if (text.size() > maxLength) text.resize(maxLength);
  std::size_t cursor = text.size();
  std::optional<std::string> result;
  for (;;) {
    // Drawn anew for every key: after a change of size the window is new.
    std::string shown = text;
    // The blanks wipe what a deletion left behind, and the extra cell holds the cursor after a
    // full text: abc with maxLength 8 is written as three letters and six blanks.
    shown.resize(maxLength + 1, ' ');
    if (place) {
      place();
    } else {
      GoTo(startColumn, startRow);
      SetForeground(foreground);
      SetBackground(background);
    }
    // Read before WriteText moves it. A window must be current here, so place and the layers have
    // to leave one open.
    const int column = current()->column;
    const int row = current()->row;
    WriteText(shown);
    GoTo(column + static_cast<int>(cursor), row);
    ShowCursor();
    const KeyPress key = NextKey();
    if (key == kResizeKey || key == kMouseKey) continue;
    if (key.character == '\r') {
      result = text;
      break;
    }
    if (key.character == 0x1B) break;
    if (key.character == kBackspaceCharacter) {
      if (cursor > 0) text.erase(--cursor, 1);
    } else if (key.character == 0 || key.character == 0xE0) {
      // Keys without a character: the cursor keys edit, the others count not.
      if (key.scan == key_code::kLeft && cursor > 0) --cursor;
      if (key.scan == key_code::kRight && cursor < text.size()) ++cursor;
      if (key.scan == key_code::kHome) cursor = 0;
      if (key.scan == key_code::kEnd) cursor = text.size();
      if (key.scan == key_code::kDelete && cursor < text.size()) text.erase(cursor, 1);
    } else if (key.character >= 0x20 && key.character != 0x7F && text.size() < maxLength) {
      text.insert(cursor++, 1, static_cast<char>(key.character));
    }
  }
  // Enter and Esc both end here, so the cursor shown for the input does not stay on where it was
  // hidden before.
  cells_.cursorVisible = cursorWasVisible;
  return result;
}

}  // namespace vamo
