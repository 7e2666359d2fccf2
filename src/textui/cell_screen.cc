/*
 * Keeps the cell grid at its size and turns parts of it into text, as UTF-8 glyphs or as hex
 * attributes. The row and whole-screen forms build on those taking a column and a count, which
 * stop at the right edge but leave the row unchecked.
 */
#include "textui/cell_screen.h"

#include <algorithm>

#include "textui/cp437.h"

namespace vamo {

ScreenSize FittedSize(ScreenSize terminal) {
  // A 60x20 terminal gives 80x24.
  return {std::clamp(terminal.columns, kSmallestColumns, kLargestColumns),
          std::clamp(terminal.rows, kSmallestRows, kLargestRows)};
}

void CellScreen::Resize(ScreenSize size) {
  size_ = size;
  cells_.assign(static_cast<std::size_t>(size.columns) * static_cast<std::size_t>(size.rows), Cell{});
  // Pulls the cursor back onto a smaller screen: column 99 becomes 79 at 80 columns.
  cursorColumn = std::min(cursorColumn, size.columns - 1);
  cursorRow = std::min(cursorRow, size.rows - 1);
}

std::string CellScreen::Text(int column, int row, int count) const {
  std::string text;
  for (int c = column; c < column + count && c < size_.columns; ++c)
    AppendUtf8(text, kCp437ToUnicode[at(c, row).character]);
  return text;
}

std::string CellScreen::RowText(int row) const { return Text(0, row, size_.columns); }

std::string CellScreen::Text() const {
  std::string text;
  for (int row = 0; row < size_.rows; ++row) {
    std::string line = RowText(row);
    while (!line.empty() && line.back() == ' ') line.pop_back();
    text += line;
    text += '\n';
  }
  return text;
}

std::string CellScreen::Attributes(int column, int row, int count) const {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string text;
  for (int c = column; c < column + count && c < size_.columns; ++c) {
    const std::uint8_t attribute = at(c, row).attribute;
    // The background digit comes first: black on light grey gives "70".
    text += kHex[attribute >> 4];
    text += kHex[attribute & 0x0F];
  }
  return text;
}

std::string CellScreen::RowAttributes(int row) const {
  return Attributes(0, row, size_.columns);
}

}  // namespace vamo
