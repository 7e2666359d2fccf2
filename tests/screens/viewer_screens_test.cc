/*
 * Runs the history viewer with the screens MakeViewerScreens builds over the fixture's in-memory
 * files. Each test puts its call files first, then plays a key script and inspects the screens
 * recorded at the key reads. Shown(n) is what stood there when key n was read, so every index
 * follows from a key's place in the script.
 */
#include "screens/viewer_screens.h"

#include <gtest/gtest.h>

#include "history/day_record.h"
#include "viewer_fixture.h"

namespace vamo {
namespace {

using testing::NumberedCalls;
using testing::ViewerFixture;

class ViewerScreensTest : public ViewerFixture {
 protected:
  ViewerScreensTest() { screens_ = MakeViewerScreens(files_); }
};

TEST_F(ViewerScreensTest, EachScreenOpensByItsKeyAndTheViewerComesBackOnTheSameRecord) {
  PutCalls(kOutbound, NumberedCalls(30));
  DayRecord day;
  day.day = PackDateTime(1993, 3, 1, 0, 0, 0);
  day.inboundCalls = 4;
  const auto bytes = EncodeDayRecord(day);
  files_.PutBytes("/bink/TRANSFER.HIS", {bytes.begin(), bytes.end()});
  // Up twice: record 27 on row 18, away from where the screens read.
  RunViewer({kUpKey, kUpKey, AltLetterKey('g'), CharacterKey('x'), AltLetterKey('t'),
             CharacterKey('x'), AltLetterKey('d'), kEscKey, kEscKey});
  // Index 2 is the list after both Up presses. Indexes 3, 5 and 7 are the opened screens, and 4, 6
  // and 8 the list after each was left.
  const CellScreen& before = Shown(2);
  EXPECT_NE(Shown(3).RowText(1).find("for the last 1 days"), std::string::npos);
  EXPECT_NE(Shown(5).RowText(3).find(" Summary "), std::string::npos);
  EXPECT_NE(Shown(5).RowText(4).find("30"), std::string::npos);
  EXPECT_NE(Shown(7).RowText(4).find(" Today at Glance "), std::string::npos);
  EXPECT_NE(Shown(7).RowText(6).find("01.03.93"), std::string::npos);
  for (std::size_t n : {4u, 6u, 8u}) {
    EXPECT_EQ(Shown(n).Text(), before.Text()) << n;
    for (int row = 0; row < kScreenRows; ++row)
      EXPECT_EQ(Shown(n).RowAttributes(row), before.RowAttributes(row)) << n << " " << row;
    // The 30 calls are numbered 0 to 29 and the list opens with 29 on row 20, so two steps up give
    // 27 on row 18.
    EXPECT_EQ(HighlightedRows(Shown(n)), std::vector<int>{18}) << n;
    EXPECT_EQ(NodeOnRow(Shown(n), 18), 27) << n;
  }
}

TEST_F(ViewerScreensTest, InboundHistoryIsChartedOnItsOwnScale) {
  PutCalls(kOutbound, NumberedCalls(3));
  PutCalls(kInbound, NumberedCalls(2));
  RunViewer({AltLetterKey('g'), CharacterKey('x'), AltLetterKey('s'), AltLetterKey('g')});
  EXPECT_EQ(Shown(1).RowText(3).substr(0, 9), "│ 20│");
  // The script has four keys, so index 4 is the screen when a fifth is asked for: the graph opened
  // again after Alt-S.
  EXPECT_EQ(Shown(4).RowText(3).substr(0, 9), "│ 38│");
}

TEST_F(ViewerScreensTest, EmptyHistoryOpensAnEmptyGraphAndSummary) {
  PutCalls(kOutbound, {});
  const ViewerResult result =
      RunViewer({AltLetterKey('g'), CharacterKey('x'), AltLetterKey('t'), CharacterKey('x')});
  EXPECT_FALSE(result.end);
  EXPECT_NE(Shown(1).RowText(1).find("for the last 0 days"), std::string::npos);
  EXPECT_NE(Shown(3).RowText(4).find("Total entrys   :          0"), std::string::npos);
  EXPECT_EQ(Shown(2).Text(), Shown(0).Text());
  EXPECT_EQ(Shown(4).Text(), Shown(0).Text());
}

}  // namespace
}  // namespace vamo
