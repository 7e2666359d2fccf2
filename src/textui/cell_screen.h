#pragma once
// The text screen every screen draws into: columns by rows of cells, each a
// code page 437 character and a PC text attribute (foreground + 16 x
// background). Its size is the terminal's (at least the smallest the
// screens fit, 80x24); the layouts were made for the PC's 80x25, which
// stays the size of a screen made without one. A terminal backend shows
// it; tests read it as text.

#include <cstdint>
#include <string>
#include <vector>

namespace vamo {

// The PC text screen.
inline constexpr int kScreenColumns = 80;
inline constexpr int kScreenRows = 25;
// The smallest terminal every screen fits, and a bound no real one reaches.
inline constexpr int kSmallestColumns = 80;
inline constexpr int kSmallestRows = 24;
inline constexpr int kLargestColumns = 1000;
inline constexpr int kLargestRows = 1000;

struct ScreenSize {
  int columns = kScreenColumns;
  int rows = kScreenRows;
  friend bool operator==(const ScreenSize&, const ScreenSize&) = default;
};

// The size the screens lay out for on a terminal of this size: at least the
// smallest they fit (a smaller terminal shows that it is too small), and no
// bigger than the bound.
ScreenSize FittedSize(ScreenSize terminal);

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
  CellScreen() : CellScreen(ScreenSize{}) {}
  explicit CellScreen(ScreenSize size) { Resize(size); }

  int columns() const { return size_.columns; }
  int rows() const { return size_.rows; }
  ScreenSize size() const { return size_; }
  // The new size, every cell blank (light grey on black).
  void Resize(ScreenSize size);

  bool Inside(int column, int row) const {
    return column >= 0 && column < size_.columns && row >= 0 && row < size_.rows;
  }
  // Columns and rows from 0; callers stay inside.
  Cell& at(int column, int row) { return cells_[row * size_.columns + column]; }
  const Cell& at(int column, int row) const { return cells_[row * size_.columns + column]; }
  // Writes a cell when it lies on the screen; ignored otherwise.
  void Put(int column, int row, Cell cell) {
    if (Inside(column, row)) at(column, row) = cell;
  }

  bool cursorVisible = true;
  int cursorColumn = 0;
  int cursorRow = 0;

  // One row as UTF-8 text (code page 437 glyphs), trailing blanks kept.
  std::string RowText(int row) const;
  // count cells of a row from column as UTF-8 text.
  std::string Text(int column, int row, int count) const;
  // The whole screen: every row ended by "\n", trailing blanks removed.
  std::string Text() const;
  // A row's attributes, two hex digits per cell ("70" black on light grey).
  std::string RowAttributes(int row) const;
  // The attributes of count cells of a row from column.
  std::string Attributes(int column, int row, int count) const;

 private:
  ScreenSize size_;
  std::vector<Cell> cells_;
};

}  // namespace vamo
