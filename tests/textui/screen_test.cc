/*
 * Drives a Screen through its windows, output and line editing, and checks the cells it leaves
 * behind. Each test starts from a patterned background, kept in before_, so a cell that was
 * wrongly touched or not restored shows up. Window positions count from 1 inside the inner area,
 * while the cells are read from 0 on the whole screen. Attributes come as two hex digits per cell,
 * background first. Keys come from the script in keys_, whose shown list holds the screen at each
 * read.
 */
#include "textui/screen.h"

#include <gtest/gtest.h>

#include "support/scripted_keys.h"

namespace vamo {
namespace {

using testing::ScriptedKeys;

// A screen filled with a pattern, so that restoring and shadows show.
class ScreenTest : public ::testing::Test {
 protected:
  // The letter depends on column plus row, so a shift by one in either direction changes it:
  // column 9 of row 4 is 'a' + 13, an 'n'.
  ScreenTest() : screen_(keys_) {
    for (int row = 0; row < kScreenRows; ++row)
      for (int column = 0; column < kScreenColumns; ++column)
        screen_.cells().at(column, row) = {static_cast<std::uint8_t>('a' + (column + row) % 26),
                                           0x1E};
    before_ = screen_.cells();
  }

  std::string Row(int row, int column, int count) const {
    const std::string text = screen_.cells().RowText(row);
    // Only ASCII and the frame glyphs, each 1 or 3 bytes: cut by code points.
    std::string out;
    int index = 0;
    // i counts bytes and index counts cells: in "╔══" the second cell begins at byte 3. A glyph of
    // two bytes would put the cut out of step.
    for (std::size_t i = 0; i < text.size();) {
      const std::size_t length = (static_cast<unsigned char>(text[i]) & 0x80) ? 3 : 1;
      if (index >= column && index < column + count) out += text.substr(i, length);
      i += length;
      ++index;
    }
    return out;
  }

  // Must stay ahead of screen_: members are built in the order they are declared, and screen_ is
  // given keys_ when it is built.
  ScriptedKeys keys_;
  Screen screen_;
  CellScreen before_;
};

TEST_F(ScreenTest, OpenWindowClearsInnerAreaAndStartsAtColumnOneRowOne) {
  Window window;
  // Column, row, width and height of the inner area, then foreground and background: columns 10 to
  // 15, rows 5 to 7.
  screen_.OpenWindow(window, 10, 5, 6, 3, kBlack, kLightGrey);
  EXPECT_EQ(Row(4, 9, 8), "nopqrstu");  // the frame's row is untouched
  EXPECT_EQ(Row(5, 9, 8), "o      v");
  EXPECT_EQ(screen_.cells().Attributes(10, 5, 6), "707070707070");
  EXPECT_EQ(screen_.cells().Attributes(9, 5, 1), "1E");
  screen_.WriteText("ab");
  EXPECT_EQ(Row(5, 10, 3), "ab ");
}

TEST_F(ScreenTest, FrameAndShadowAroundTheInnerArea) {
  Window window;
  // The inner area is columns 8 to 72 and rows 6 to 20, so the frame lies on columns 7 and 73 and
  // on rows 5 and 21.
  screen_.OpenWindow(window, 8, 6, 65, 15, kBlack, kLightGrey);
  screen_.SetFrame(window, kDoubleFrame, kLightCyan, kLightGrey, true);
  const CellScreen& cells = screen_.cells();
  EXPECT_EQ(Row(5, 7, 3), "╔══");
  EXPECT_EQ(Row(5, 72, 2), "═╗");
  EXPECT_EQ(Row(6, 7, 1), "║");
  EXPECT_EQ(Row(6, 73, 1), "║");
  EXPECT_EQ(Row(21, 7, 2), "╚═");
  EXPECT_EQ(Row(21, 73, 1), "╝");
  EXPECT_EQ(cells.Attributes(7, 5, 1), "7B");
  // Shadow: columns 74 and 75 of rows 6 to 22, row 22 from column 9 to 73;
  // the characters stay, the attribute becomes 7.
  for (int row = 6; row <= 22; ++row) {
    EXPECT_EQ(cells.Attributes(74, row, 2), "0707") << row;
    EXPECT_EQ(cells.at(74, row).character, before_.at(74, row).character) << row;
    EXPECT_EQ(cells.Attributes(76, row, 1), "1E") << row;
  }
  // The shadow starts one row below the frame's top and two columns right of its left edge, so
  // these cells keep the background's colours.
  EXPECT_EQ(cells.Attributes(74, 5, 2), "1E1E");
  EXPECT_EQ(cells.Attributes(8, 22, 1), "1E");
  std::string grey;
  for (int i = 0; i < 65; ++i) grey += "07";
  EXPECT_EQ(cells.Attributes(9, 22, 65), grey);
  EXPECT_EQ(cells.at(9, 22).character, before_.at(9, 22).character);
}

TEST_F(ScreenTest, FrameBeyondTheLastColumnIsDrawnOnIt) {
  Window window;
  // The inner area reaches column 79, the last one, so the right side of the frame would fall on
  // column 80; it is drawn over column 79 instead.
  screen_.OpenWindow(window, 1, 1, 79, 22, kBlack, kLightGrey);
  screen_.SetFrame(window, kSingleFrame, kLightCyan, kLightGrey, false);
  EXPECT_EQ(Row(0, 0, 2), "┌─");
  EXPECT_EQ(Row(0, 78, 2), "─┐");
  EXPECT_EQ(Row(5, 79, 1), "│");
  EXPECT_EQ(Row(23, 0, 1), "└");
  EXPECT_EQ(Row(23, 79, 1), "┘");
  EXPECT_EQ(Row(24, 0, 3), before_.RowText(24).substr(0, 3));
}

TEST_F(ScreenTest, TitleEndsBeforeTheRightCornerAndReplacesALongerOne) {
  Window window;
  screen_.OpenWindow(window, 1, 1, 79, 22, kBlack, kLightGrey);
  screen_.SetFrame(window, kSingleFrame, kLightCyan, kLightGrey, false);
  // The title has 18 characters and the corner is at column 79, so it fills columns 61 to 78.
  screen_.SetTitle(window, " VAMO SAVEOUT.HIS ", kBlue, kLightGrey);
  EXPECT_EQ(Row(0, 60, 20), "─ VAMO SAVEOUT.HIS ┐");
  EXPECT_EQ(screen_.cells().Attributes(61, 0, 1), "71");
  // One character shorter, so it starts at column 62, and column 61 must go back to the frame's
  // line in the frame's colours.
  screen_.SetTitle(window, " VAMO SAVEIN.HIS ", kBlue, kLightGrey);
  EXPECT_EQ(Row(0, 60, 20), "── VAMO SAVEIN.HIS ┐");
  EXPECT_EQ(screen_.cells().Attributes(61, 0, 1), "7B");
}

TEST_F(ScreenTest, CloseRestoresEverythingCoveredAndTheWindowBefore) {
  Window outer, inner;
  screen_.OpenWindow(outer, 1, 1, 79, 22, kBlack, kLightGrey);
  screen_.SetFrame(outer, kSingleFrame, kLightCyan, kLightGrey, false);
  // Taken after the outer frame is drawn, as this is what closing the inner window has to bring
  // back.
  const CellScreen withOuter = screen_.cells();
  screen_.OpenWindow(inner, 8, 6, 65, 15, kBlack, kLightGrey);
  screen_.SetFrame(inner, kDoubleFrame, kLightCyan, kLightGrey, true);
  screen_.WriteText("inside");
  // The inner window is closed before the outer one, the reverse of opening, since each covers
  // what was there when it opened.
  screen_.CloseWindow(inner);
  EXPECT_EQ(screen_.cells().Text(), withOuter.Text());
  // Text compares characters only, so the colours are checked row by row.
  for (int row = 0; row < kScreenRows; ++row)
    EXPECT_EQ(screen_.cells().RowAttributes(row), withOuter.RowAttributes(row)) << row;
  screen_.WriteText("x");  // the outer window is the target again
  EXPECT_EQ(Row(1, 1, 1), "x");
  screen_.CloseWindow(outer);
  EXPECT_EQ(screen_.cells().Text(), before_.Text());
}

TEST_F(ScreenTest, WriteWrapsAtTheLastInnerColumnAndIgnoresTheBell) {
  Window window;
  screen_.OpenWindow(window, 10, 5, 4, 3, kBlack, kLightGrey);
  // Column 3 of a width of 4 leaves room for "ab"; the bell takes no cell, and "cd" goes on at the
  // start of the next row.
  screen_.GoTo(3, 1);
  screen_.SetForeground(kRed);
  screen_.WriteText("ab\acd");
  EXPECT_EQ(Row(5, 10, 4), "  ab");
  EXPECT_EQ(Row(6, 10, 4), "cd  ");
  EXPECT_EQ(screen_.cells().Attributes(10, 6, 1), "74");
  // Padded on the left to two cells, which fills row 6 exactly; the next number therefore starts
  // on row 7.
  screen_.WriteNumber(7, 2);
  EXPECT_EQ(Row(6, 10, 4), "cd 7");
  screen_.WriteNumber(12345, 2);  // wider than its field, never cut
  EXPECT_EQ(Row(7, 10, 4), "1234");
  // The inner rows are 5 to 7, so the last digit wraps to the screen row below them.
  EXPECT_EQ(Row(8, 10, 1), "5");
}

TEST_F(ScreenTest, RowsBelowTheInnerAreaLandOnTheScreen) {
  Window window;
  screen_.OpenWindow(window, 2, 3, 77, 20, kBlack, kLightGrey);
  // Window row 22 is screen row 3 + 21 = 24, the last of 25 and below the inner rows 3 to 22.
  screen_.GoTo(1, 22);
  screen_.SetBackground(kCyan);
  screen_.WriteText("key line");
  EXPECT_EQ(Row(24, 2, 8), "key line");
  EXPECT_EQ(screen_.cells().Attributes(2, 24, 1), "30");
  const std::string shown = screen_.cells().Text();
  screen_.GoTo(1, 30);  // off the screen: nothing, and no harm
  screen_.WriteText("lost");
  EXPECT_EQ(screen_.cells().Text(), shown);
}

TEST_F(ScreenTest, ClearLineBlanksTheWholeRowInTheCurrentColours) {
  Window window;
  screen_.OpenWindow(window, 10, 5, 4, 3, kBlack, kLightGrey);
  screen_.WriteText("abcdef");
  screen_.SetBackground(kCyan);
  // The position is in the middle of the row, to show that the cells left of it are cleared too.
  screen_.GoTo(3, 1);
  screen_.ClearLine();
  EXPECT_EQ(Row(5, 9, 6), "o    t");
  EXPECT_EQ(screen_.cells().Attributes(10, 5, 4), "30303030");
  EXPECT_EQ(Row(6, 10, 4), "ef  ");
}

TEST_F(ScreenTest, ScrollMovesTheRowsAndBlanksTheFreedOne) {
  Window window;
  screen_.OpenWindow(window, 10, 5, 3, 3, kBlack, kLightGrey);
  // Nine characters fill the 3 by 3 area exactly, and writing the last cell must not scroll by
  // itself.
  screen_.WriteText("111222333");
  screen_.SetBackground(kCyan);
  screen_.ScrollUp();
  EXPECT_EQ(Row(5, 10, 3), "222");
  EXPECT_EQ(Row(6, 10, 3), "333");
  EXPECT_EQ(Row(7, 10, 3), "   ");
  EXPECT_EQ(screen_.cells().Attributes(10, 7, 1), "30");
  EXPECT_EQ(Row(8, 10, 3), before_.RowText(8).substr(10, 3));
  // The blank row at the bottom is pushed out and a new one comes in at the top, so "111" does not
  // return.
  screen_.ScrollDown();
  EXPECT_EQ(Row(5, 10, 3), "   ");
  EXPECT_EQ(Row(6, 10, 3), "222");
  EXPECT_EQ(Row(7, 10, 3), "333");
  EXPECT_EQ(Row(4, 10, 3), before_.RowText(4).substr(10, 3));
}

TEST_F(ScreenTest, CursorFollowsTheOutputPosition) {
  Window window;
  screen_.OpenWindow(window, 10, 5, 20, 3, kBlack, kLightGrey);
  screen_.HideCursor();
  EXPECT_FALSE(screen_.cells().cursorVisible);
  // Window position 4, 2 is screen column 13, row 6; two characters move it to column 15, and the
  // cursor's position follows even while hidden.
  screen_.GoTo(4, 2);
  screen_.WriteText("ab");
  EXPECT_EQ(screen_.cells().cursorColumn, 15);
  EXPECT_EQ(screen_.cells().cursorRow, 6);
  screen_.ShowCursor();
  EXPECT_TRUE(screen_.cells().cursorVisible);
}

TEST_F(ScreenTest, ReadKeyCodeIsTheScanCodeForExtendedKeys) {
  keys_.keys = {kDownKey, CharacterKey('P'), CharacterKey('p'), AltLetterKey('s'),
                {0, key_code::kAltG}, CharacterKey('"'), kEnterKey, kEscKey};
  // One code can stand for two keys: 0x50 is both Down and 'P', and 0x22 is both Alt-G and the
  // quote. Callers of ReadKeyCode can't tell them apart.
  const std::uint8_t expected[] = {0x50, 0x50, 'p', 0x1F, 0x22, 0x22, 0x0D, 0x1B};
  for (std::uint8_t code : expected) EXPECT_EQ(screen_.ReadKeyCode(), code);
  EXPECT_EQ(keys_.overrun, 0u);
}

TEST_F(ScreenTest, EditLineStartsWithTheTextAndEditsAtTheCursor) {
  Window window;
  screen_.OpenWindow(window, 10, 5, 30, 3, kRed, kLightGrey);
  screen_.GoTo(5, 2);
  // Backspace leaves "2:240/5"; Home, Delete and '3' make "3:240/5"; End and Left put the cursor
  // before the 5. Down and Alt-A change nothing, then '1', Right and '.' give "3:240/15.". Of the
  // digits typed next only the first fits the limit of 10. The script is assigned before Type,
  // which appends to it.
  keys_.keys = {kBackspaceKey, kHomeKey, kDeleteKey, CharacterKey('3'), kEndKey, kLeftKey,
                kDownKey, AltLetterKey('a'), CharacterKey('1'), kRightKey, CharacterKey('.')};
  keys_.Type("123456789");  // beyond the limit
  keys_.keys.push_back(kEnterKey);
  EXPECT_EQ(screen_.EditLine("2:240/5x", 10), "3:240/15.1");
  EXPECT_EQ(Row(6, 14, 12), "3:240/15.1  ");
  EXPECT_EQ(screen_.cells().Attributes(14, 6, 1), "74");
  // The cursor stands where the next character goes.
  EXPECT_EQ(keys_.shown.at(6).cursorColumn, 14 + 6);
  // Entry 6 of shown is the screen after Left, six characters into a line that starts at column
  // 14.
  EXPECT_TRUE(keys_.shown.at(0).cursorVisible);
  EXPECT_EQ(keys_.overrun, 0u);
}

TEST_F(ScreenTest, EditLineEscGivesNothing) {
  Window window;
  screen_.OpenWindow(window, 10, 5, 30, 3, kRed, kLightGrey);
  // Hidden beforehand, because editing shows the cursor and has to put back the state it found,
  // also when Esc ends it.
  screen_.HideCursor();
  keys_.Type("abc");
  keys_.keys.push_back(kEscKey);
  EXPECT_EQ(screen_.EditLine("2:240/5", 20), std::nullopt);
  EXPECT_FALSE(screen_.cells().cursorVisible);
}

// On a change of size the screen forgets its windows, takes the size and
// has each part draw itself anew, lowest first; a line being edited keeps
// its text.
TEST_F(ScreenTest, NewSizeDrawsEveryPartAgainAndKeepsTheEditedLine) {
  Window back, front;
  std::string drawn;
  // Both parts work out their place from the current width, so drawing them again fits them to the
  // new size.
  const auto drawBack = [&] {
    drawn += 'b';
    screen_.OpenWindow(back, 1, 1, screen_.cells().columns() - 2, 5, kBlack, kLightGrey);
    screen_.SetFrame(back, kSingleFrame, kLightCyan, kLightGrey, false);
  };
  const auto drawFront = [&] {
    drawn += 'f';
    screen_.OpenWindow(front, screen_.cells().columns() - 30, 3, 20, 2, kWhite, kBlue);
    screen_.GoTo(2, 1);
  };
  {
    // A layer only registers its drawing function, so the first drawing is called by hand; that is
    // the first "bf", and the change of size adds the second.
    ScreenLayer backLayer(screen_, drawBack);
    drawBack();
    ScreenLayer frontLayer(screen_, drawFront);
    drawFront();
    // ResizeTo stores the size and returns the key that stands for it; Size() changes only when
    // the script reaches that key.
    keys_.keys = {CharacterKey('a'), keys_.ResizeTo(120, 40), CharacterKey('b'), kEnterKey};
    EXPECT_EQ(screen_.EditLine("", 10), "ab");
    EXPECT_EQ(drawn, "bfbf");
    // Entry 0 is before 'a', entry 1 before the change of size, and entry 2 is the first screen
    // drawn at the new size.
    const CellScreen& after = keys_.shown.at(2);
    EXPECT_EQ(after.columns(), 120);
    EXPECT_EQ(after.rows(), 40);
    EXPECT_EQ(after.Text(0, 0, 2), "┌─");
    // The front window now opens at column 120 - 30 = 90, and window column 2 is screen column 91,
    // where the edited line goes on.
    EXPECT_EQ(after.Text(91, 3, 2), "a ");
    screen_.CloseWindow(front);
    screen_.CloseWindow(back);
  }
  // Smaller than the smallest size the screens fit is not taken.
  keys_ = {};
  keys_.keys = {keys_.ResizeTo(60, 20), kEscKey};
  // The change of size is handled inside the read and is not returned; the caller gets the Esc
  // after it.
  EXPECT_EQ(screen_.ReadKeyCode(), key_code::kEsc);
  // The screen was 120 by 40 until now: a size that is too small brings it to the smallest one and
  // does not leave the old size standing.
  EXPECT_EQ(screen_.cells().size(), (ScreenSize{kSmallestColumns, kSmallestRows}));
  EXPECT_EQ(drawn, "bfbf");  // the parts are gone
}

TEST(KeyCodesTest, LetterScanCodes) {
  // Upper and lower case give the same scan code, and 0 is the answer for anything but a letter.
  const std::pair<char, int> cases[] = {{'q', 0x10}, {'P', 0x19}, {'a', 0x1E}, {'s', 0x1F},
                                        {'d', 0x20}, {'g', 0x22}, {'L', 0x26}, {'t', 0x14},
                                        {'z', 0x2C}, {'m', 0x32}, {'1', 0}, {'[', 0}};
  for (const auto& [letter, scan] : cases) EXPECT_EQ(LetterScanCode(letter), scan) << letter;
}

}  // namespace
}  // namespace vamo
