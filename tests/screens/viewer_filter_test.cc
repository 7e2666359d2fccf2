#include "screens/node_calls.h"

#include <gtest/gtest.h>

#include "history/history_files.h"
#include "viewer_fixture.h"

namespace vamo {
namespace {

using testing::NumberedCalls;
using testing::ViewerFixture;
using testing::operator+;

// The totals in the rule shorten their words where the room is short, and
// never run past it.
TEST(NodeTotalsLineTest, ShorterFormsWhereTheRoomIsShort) {
  NodeCalls calls;
  calls.zone = 2;
  calls.net = 240;
  calls.node = 5;
  calls.records = {1, 4, 9};
  calls.seconds = 100000;  // more hours than a call holds
  calls.bytes = 1234567;
  calls.cost = 5000000000;  // beyond 32 bits
  struct Case {
    std::size_t width;
    std::string line;
  };
  const Case cases[] = {
      {79, " 2:240/5.0 alone: 3 calls, 27:46:40 online, 1.234.567 bytes, costs 50000000.00 "},
      {78, " 2:240/5.0: 3 calls, 27:46:40, 1.234.567 bytes, 50000000.00 "},
      {59, " 2:240/5.0: 3 27:46:40 1.234.567 50000000.00 "},
      {20, " 2:240/5.0: 3 27:46:"},
  };
  for (const Case& c : cases) EXPECT_EQ(NodeTotalsLine(calls, c.width), c.line) << c.width;
  calls.records = {1};
  EXPECT_EQ(NodeTotalsLine(calls, 79).substr(0, 26), " 2:240/5.0 alone: 1 call, ");
  EXPECT_EQ(NodeTotalsLine(calls, 77).substr(0, 20), " 2:240/5.0: 1 call, ");
}

class ViewerFilterTest : public ViewerFixture {
 protected:
  // The end time ("10:25") of the highlighted call: its record number in
  // minutes after 10:00.
  static std::string HighlightedTime(const CellScreen& cells) {
    const std::vector<int> rows = HighlightedRows(cells);
    return rows.size() == 1 ? ListRow(cells, rows[0]).substr(12, 5) : "none";
  }
  static std::string Times(const CellScreen& cells) {
    std::string times;
    for (int row = 1; row <= ListRows(cells); ++row) {
      const std::string line = ListRow(cells, row);
      if (line.find_first_not_of(' ') != std::string::npos) times += line.substr(12, 5) + " ";
    }
    return times;
  }
  static std::string Rule(const CellScreen& cells) { return cells.RowText(2); }
};

// "f" on a call lists the calls of its node alone, with their totals in the
// rule, the highlight on the same call; the keys move among them; "f" again
// lists every call with the highlight still on the call it was on.
TEST_F(ViewerFilterTest, FListsTheNodesCallsWithTheirTotalsAndFAgainAllCalls) {
  std::vector<CallRecord> calls = NumberedCalls(60);
  for (CallRecord& call : calls) call.node = static_cast<std::int16_t>(100 + call.node);
  for (int n : {10, 25, 33, 50}) calls[static_cast<std::size_t>(n)].node = 5;
  PutCalls(kOutbound, calls);
  const std::vector<KeyPress> keys = std::vector<KeyPress>{kHomeKey} + Repeat(kDownKey, 25) +
                                     std::vector<KeyPress>{CharacterKey('f'), kDownKey, kDownKey,
                                                           kDownKey, kHomeKey, kPageDownKey,
                                                           kEndKey, CharacterKey('f')};
  RunViewer(keys);
  const CellScreen& one = Shown(27);
  EXPECT_EQ(Times(one), "10:10 10:25 10:33 10:50 ");
  EXPECT_EQ(HighlightedTime(one), "10:25");
  EXPECT_EQ(Rule(one), "│ -- 2:240/5.0 alone: 4 calls, 0:06:00 online, 12.118 bytes, costs 4.92 " +
                           std::string(6, '-') + " │");
  EXPECT_EQ(one.Attributes(4, 2, 1), "71");  // blue on light grey
  const std::string keyLine = KeyLine(one);
  EXPECT_EQ(keyLine.find(" f=All-Calls  ↑=Prev  ↓=Next  F1=Help"), 0u) << keyLine;
  EXPECT_NE(keyLine.find("record 2 of 4  ESC=End"), std::string::npos) << keyLine;
  EXPECT_EQ(HighlightedTime(Shown(28)), "10:33");
  EXPECT_EQ(HighlightedTime(Shown(29)), "10:50");
  EXPECT_EQ(HighlightedTime(Shown(30)), "10:50");  // Down on the last call
  EXPECT_EQ(HighlightedTime(Shown(31)), "10:10");
  EXPECT_EQ(HighlightedTime(Shown(32)), "10:10");  // PgDn: fewer than a page
  EXPECT_EQ(HighlightedTime(Shown(33)), "10:50");
  const CellScreen& all = Shown(34);
  EXPECT_EQ(HighlightedTime(all), "10:50");
  EXPECT_NE(KeyLine(all).find("record 51 of 60  ESC=End"), std::string::npos) << KeyLine(all);
  EXPECT_EQ(Rule(all), "│ " + std::string(76, '-') + " │");
  EXPECT_EQ(KeyLine(all).find(" Alt-S=Swap-History  "), 0u) << KeyLine(all);
}

// A node with more calls than a page: the pages, a day and a search move
// among its calls alone.
TEST_F(ViewerFilterTest, PagesDayAndSearchStayAmongTheNodesCalls) {
  std::vector<CallRecord> calls = NumberedCalls(3000);  // 1440 a day from 1.3.93 10:00
  for (CallRecord& call : calls) call.node = static_cast<std::int16_t>(3000 + call.node);
  for (std::size_t n = 0; n < calls.size(); n += 3) calls[n].node = 5;
  calls[2999].node = 5;
  PutCalls(kOutbound, calls);
  const std::vector<KeyPress> keys =
      std::vector<KeyPress>{CharacterKey('f'), kPageUpKey, CharacterKey('d')} +
      Typed("02.03.93") + std::vector<KeyPress>{kEnterKey, CharacterKey('/')} +
      Repeat(kBackspaceKey, 10) + Typed("2:240/5") + std::vector<KeyPress>{kEnterKey};
  RunViewer(keys);
  // 1001 calls: 0, 3, ... 2997, and 2999 where the viewer opened.
  const CellScreen& opened = Shown(1);
  EXPECT_NE(KeyLine(opened).find("record 1001 of 1001"), std::string::npos) << KeyLine(opened);
  EXPECT_EQ(HighlightedRows(opened), std::vector<int>{20});
  EXPECT_NE(KeyLine(Shown(2)).find("record 982 of 1001"), std::string::npos);
  // The first of its calls on 2 March: call 1440 (1440 = 3 * 480).
  const CellScreen& day = Shown(12);
  EXPECT_NE(KeyLine(day).find("record 481 of 1001"), std::string::npos) << KeyLine(day);
  EXPECT_NE(ListRow(day, HighlightedRows(day).at(0)).find("02.03.93 10:00"), std::string::npos);
  // The next call to the address is the node's next call, three records on.
  EXPECT_NE(KeyLine(LastShown()).find("record 482 of 1001"), std::string::npos)
      << KeyLine(LastShown());
  EXPECT_EQ(HighlightedTime(LastShown()), "10:03");
}

// A call corrected to another node while its node's calls are listed
// leaves the list, the totals are counted anew, and the highlight goes to
// the call after it.
TEST_F(ViewerFilterTest, ACorrectedCallLeavesTheNodesList) {
  std::vector<CallRecord> calls = NumberedCalls(60);
  for (CallRecord& call : calls) call.node = static_cast<std::int16_t>(100 + call.node);
  for (int n : {10, 25, 33, 50}) calls[static_cast<std::size_t>(n)].node = 5;
  PutCalls(kOutbound, calls);
  const std::vector<KeyPress> keys =
      std::vector<KeyPress>{kHomeKey} + Repeat(kDownKey, 25) +
      std::vector<KeyPress>{CharacterKey('f'), kEnterKey} + CorrectionTyped("2:240/6") +
      std::vector<KeyPress>{kEnterKey, kEscKey};
  RunViewer(keys);
  const CellScreen& after = LastShown();
  EXPECT_EQ(Times(after), "10:10 10:33 10:50 ");
  EXPECT_EQ(HighlightedTime(after), "10:33");
  EXPECT_NE(Rule(after).find(" 2:240/5.0 alone: 3 calls, 0:04:30 online,"), std::string::npos)
      << Rule(after);
  const CallRecord stored = *ReadCallRecord(*files_.Open(kOutbound, OpenMode::kRead).file, 25);
  EXPECT_EQ(stored.node, 6);
}

}  // namespace
}  // namespace vamo
