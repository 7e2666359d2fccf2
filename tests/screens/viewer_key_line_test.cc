#include "screens/history_viewer.h"

#include <gtest/gtest.h>

#include "viewer_fixture.h"

namespace vamo {
namespace {

using testing::NumberedCall;
using testing::NumberedCalls;
using testing::ViewerFixture;
using testing::operator+;

class ViewerKeyLineTest : public ViewerFixture {
 protected:
  // A history of <count> copies of one call, as cheap to make as its bytes.
  void PutCopies(int count) {
    const auto one = EncodeCallRecord(NumberedCall(5));
    std::vector<std::uint8_t> bytes;
    bytes.reserve(one.size() * static_cast<std::size_t>(count));
    for (int n = 0; n < count; ++n) bytes.insert(bytes.end(), one.begin(), one.end());
    files_.PutBytes(kOutbound, std::move(bytes));
  }
};

// The position shows whole on the first, a middle and the last record of a
// history of any length, on 80x25 and 80x24; the key texts give way.
TEST_F(ViewerKeyLineTest, PositionAlwaysShowsWhole) {
  const std::string full = " Alt-S=Swap-History  ↑=Prev  ↓=Next  F1=Help";
  const std::string shorter = " Alt-S=Swap  ↑=Prev  ↓=Next  F1=Help";
  struct Case {
    int calls;
    int rows;
    std::vector<KeyPress> keys;
    std::string keyTexts;
    std::string position;
  };
  const Case cases[] = {
      {99999, 25, {}, full, "record 99999 of 99999"},
      {100000, 25, {}, shorter, "record 100000 of 100000"},
      {1000000, 25, {}, shorter, "record 1000000 of 1000000"},
      {1000000, 24, {}, shorter, "record 1000000 of 1000000"},
      {1000000, 25, {kHomeKey}, shorter, "record 1 of 1000000"},
      {1000000, 24, {kHomeKey, kDownKey}, shorter, "record 2 of 1000000"},
      {1000000, 25, std::vector<KeyPress>{kHomeKey} + Repeat(kPageDownKey, 3), shorter, "record 58 of 1000000"},
  };
  for (const Case& c : cases) {
    PutCopies(c.calls);
    keys_ = {};
    RunViewerAt(80, c.rows, c.keys);
    const std::string line = KeyLine(LastShown());
    EXPECT_EQ(line.substr(0, c.keyTexts.size()), c.keyTexts) << c.calls << " " << line;
    EXPECT_EQ(line.size() - line.rfind("record"), c.position.size() + 2 + 7) << line;
    EXPECT_NE(line.find(c.position + "  ESC=End"), std::string::npos) << line;
  }
}

// A change of size while an address is typed: the prompt moves with the
// key line and keeps what was typed, and typing goes on.
TEST_F(ViewerKeyLineTest, ResizeWhileTypingASearchKeepsTheTypedText) {
  std::vector<CallRecord> calls = NumberedCalls(60);
  calls[7].net = 241;
  PutCalls(kOutbound, calls);
  RunViewer(std::vector<KeyPress>{kHomeKey, CharacterKey('/')} + Typed("2:24") +
            std::vector<KeyPress>{keys_.ResizeTo(100, 40), CharacterKey('1'),
                                  keys_.ResizeTo(80, 24), kEnterKey, kEscKey});
  const CellScreen& bigger = Shown(7);
  ASSERT_EQ(bigger.rows(), 40);
  EXPECT_EQ(KeyLine(bigger), " Find address or name: 2:24");
  EXPECT_EQ(bigger.cursorRow, 39);
  EXPECT_EQ(bigger.cursorColumn, 29);
  const CellScreen& smaller = Shown(9);
  ASSERT_EQ(smaller.rows(), 24);
  EXPECT_EQ(KeyLine(smaller), " Find address or name: 2:241");
  const CellScreen& found = LastShown();
  EXPECT_EQ(NodeOnRow(found, HighlightedRows(found).at(0)), 7);
}

}  // namespace
}  // namespace vamo
