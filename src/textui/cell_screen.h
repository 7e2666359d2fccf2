#pragma once
// The text screen every screen draws into: 80 columns by 25 rows of cells,
// each a code page 437 character and a PC text attribute (foreground +
// 16 x background). A terminal backend shows it; tests read it as text.

#include <array>
#include <cstdint>
#include <string>

namespace vamo {

inline constexpr int kScreenColumns = 80;
inline constexpr int kScreenRows = 25;

// PC text colours.
enum Colour : std::uint8_t {
  kBlack = 0, kBlue = 1, kGreen = 2, kCyan = 3, kRed = 4, kMagenta = 5,
  kBrown = 6, kLightGrey = 7, kDarkGrey = 8, kLightBlue = 9, kLightGreen = 10,
  kLightCyan = 11, kLightRed = 12, kLightMagenta = 13, kYellow = 14, kWhite = 15,
};

constexpr std::uint8_t Attribute(std::uint8_t foreground, std::uint8_t background) {
  return static_cast<std::uint8_t>((foreground & 0x0F) | ((background & 0x0F) << 4));
}

struct Cell {
  std::uint8_t character = ' ';
  std::uint8_t attribute = 7;
  friend bool operator==(const Cell&, const Cell&) = default;
};

class CellScreen {
 public:
  static bool Inside(int column, int row) {
    return column >= 0 && column < kScreenColumns && row >= 0 && row < kScreenRows;
  }
  // Columns and rows from 0; callers stay inside.
  Cell& at(int column, int row) { return cells_[row * kScreenColumns + column]; }
  const Cell& at(int column, int row) const { return cells_[row * kScreenColumns + column]; }
  // Writes a cell when it lies on the screen; ignored otherwise.
  void Put(int column, int row, Cell cell) {
    if (Inside(column, row)) at(column, row) = cell;
  }

  bool cursorVisible = true;
  int cursorColumn = 0;
  int cursorRow = 0;

  // One row as UTF-8 text (code page 437 glyphs), trailing blanks kept.
  std::string RowText(int row) const;
  // The whole screen: 25 rows, each ended by "\n", trailing blanks removed.
  std::string Text() const;
  // A row's attributes, two hex digits per cell ("70" black on light grey).
  std::string RowAttributes(int row) const;
  // The attributes of count cells of a row from column.
  std::string Attributes(int column, int row, int count) const;

 private:
  std::array<Cell, kScreenColumns * kScreenRows> cells_{};
};

}  // namespace vamo
