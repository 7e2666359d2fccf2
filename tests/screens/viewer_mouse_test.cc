#include "screens/history_viewer.h"

#include <gtest/gtest.h>

#include "viewer_fixture.h"

namespace vamo {
namespace {

using testing::NumberedCalls;
using testing::ViewerFixture;
using Kind = MouseEvent::Kind;

class ViewerMouseTest : public ViewerFixture {
 protected:
  // The minutes after 10:00 of the highlighted call: its record number.
  static int Highlighted(const CellScreen& cells) {
    const std::vector<int> rows = HighlightedRows(cells);
    if (rows.size() != 1) return -1;
    return std::stoi(ListRow(cells, rows[0]).substr(15, 2));
  }
};

// A click on a call highlights it; the wheel moves the highlight three calls,
// the list scrolling at its ends; clicks beside the list do nothing.
TEST_F(ViewerMouseTest, AClickHighlightsACallAndTheWheelMovesThree) {
  PutCalls(kOutbound, NumberedCalls(60));  // records 40 to 59 on the last page
  keys_.mouseReports = true;
  RunViewer({keys_.MouseAt(Kind::kClick, 10, 7), keys_.MouseAt(Kind::kWheelUp, 10, 10),
             keys_.MouseAt(Kind::kWheelUp, 10, 10), keys_.MouseAt(Kind::kWheelDown, 40, 3),
             keys_.MouseAt(Kind::kClick, 0, 7), keys_.MouseAt(Kind::kClick, 30, 24),
             keys_.MouseAt(Kind::kClick, 30, 1)});
  EXPECT_EQ(Highlighted(Shown(0)), 59);
  EXPECT_EQ(Highlighted(Shown(1)), 44);  // screen row 7: list row 5
  EXPECT_EQ(HighlightedRows(Shown(1)), std::vector<int>{5});
  EXPECT_EQ(Highlighted(Shown(2)), 41);
  EXPECT_EQ(Highlighted(Shown(3)), 38);
  EXPECT_EQ(HighlightedRows(Shown(3)), std::vector<int>{1});
  EXPECT_EQ(NodeOnRow(Shown(3), 1), 38);
  EXPECT_EQ(Highlighted(Shown(4)), 41);
  for (std::size_t n : {5u, 6u, 7u}) EXPECT_EQ(Shown(n).Text(), Shown(4).Text()) << n;
  EXPECT_EQ(keys_.mouseAsked, (std::vector<bool>{true, false}));
}

// m gives the mouse to the terminal (dragging selects text) and back; a
// terminal that reports no mouse says so; windows over the list take no
// click for a key.
TEST_F(ViewerMouseTest, MGivesTheMouseToTheTerminalAndBack) {
  PutCalls(kOutbound, NumberedCalls(5));
  keys_.mouseReports = true;
  RunViewer({CharacterKey('m'), CharacterKey('m'), kEnterKey,
             keys_.MouseAt(Kind::kClick, 10, 4), kEscKey, keys_.MouseAt(Kind::kClick, 10, 20)});
  EXPECT_EQ(KeyLine(Shown(1)), " Mouse off: dragging selects text; m gives it to the list again");
  EXPECT_EQ(KeyLine(Shown(2)),
            " Mouse on: wheel and click move in the list; Shift-drag selects text");
  EXPECT_NE(Shown(4).Text().find(" Node Information "), std::string::npos);
  EXPECT_EQ(Highlighted(Shown(5)), 0);  // the click beneath the last call
  EXPECT_EQ(Highlighted(Shown(6)), 0);
  EXPECT_EQ(keys_.mouseAsked, (std::vector<bool>{true, false, true, false}));

  keys_ = {};
  RunViewer({CharacterKey('m')});
  EXPECT_EQ(KeyLine(Shown(1)), " The terminal reports no mouse: dragging selects text");
  EXPECT_EQ(keys_.mouseAsked, (std::vector<bool>{true, true}));
}

}  // namespace
}  // namespace vamo
