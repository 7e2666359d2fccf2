#include "textui/cell_screen.h"

#include "textui/cp437.h"

namespace vamo {

std::string CellScreen::RowText(int row) const {
  std::string text;
  for (int column = 0; column < kScreenColumns; ++column)
    AppendUtf8(text, kCp437ToUnicode[at(column, row).character]);
  return text;
}

std::string CellScreen::Text() const {
  std::string text;
  for (int row = 0; row < kScreenRows; ++row) {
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
  for (int c = column; c < column + count && c < kScreenColumns; ++c) {
    const std::uint8_t attribute = at(c, row).attribute;
    text += kHex[attribute >> 4];
    text += kHex[attribute & 0x0F];
  }
  return text;
}

std::string CellScreen::RowAttributes(int row) const {
  return Attributes(0, row, kScreenColumns);
}

}  // namespace vamo
