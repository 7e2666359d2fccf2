/*
 * Checks the graph of usage by hour of the day, from call records to screen cells. Graph shows a
 * history made of the given records and returns the first screen kept while waiting for a key;
 * FilledRows and FilledCells read the shading back from it. The expected columns follow from one
 * calculation: the seconds of the calls that ended in an hour, divided by the days from the first
 * to the last record, then by 20 for outbound or 38 for inbound. Rows whose value lies below the
 * result are filled.
 */
#include "screens/usage_graph.h"

#include <gtest/gtest.h>

#include "history_screen_fixture.h"

namespace vamo {
namespace {

using testing::CallEndingAt;
using testing::HistoryScreenFixture;

class UsageGraphTest : public HistoryScreenFixture {
 protected:
  // The graph as shown while it waits for its key.
  const CellScreen& Graph(bool outbound, const std::vector<CallRecord>& records) {
    // The screen at index 0 is the oldest one kept, so a second call within a test needs
    // keys_.shown cleared first. The returned reference points into that list and ends with the
    // clearing.
    ShowUsageGraph(screen_, Showing(outbound, records));
    return keys_.shown.at(0);
  }

  // The row values whose cell of the hour is filled, top row first.
  static std::vector<int> FilledRows(const CellScreen& cells, int hour) {
    std::vector<int> values;
    // Rows 3 to 21 are the 19 steps of the scale. An hour has three columns from 5 + 3 x hour, a
    // blank and two shaded characters: hour 3 has its blank at column 14 and its shading at 15 and
    // 16. The row value is read from the axis label.
    for (int row = 3; row <= 21; ++row) {
      if (cells.at(5 + 3 * hour, row).character == ' ' &&
          cells.at(6 + 3 * hour, row).character == 0xB1)
        values.push_back(std::stoi(Slice(cells, 1, row, 3)));
    }
    return values;
  }
  static int FilledCells(const CellScreen& cells) {
    // Covers all 24 hours, columns 5 to 76, so shading in a wrong hour is noticed. Two shaded
    // characters make one cell.
    int count = 0;
    for (int row = 3; row <= 21; ++row)
      for (int column = 5; column < 77; ++column) count += cells.at(column, row).character == 0xB1;
    return count / 2;
  }
  // Counts down and includes the lower end: 38 to 2 in steps of 2 gives 19 values, as does 20 to 2
  // in steps of 1.
  static std::vector<int> Values(int from, int to, int step) {
    std::vector<int> values;
    for (int value = from; value >= to; value -= step) values.push_back(value);
    return values;
  }
};

TEST_F(UsageGraphTest, LayoutTextsAndColours) {
  // 439 seconds a day in hour 3 fill its whole column.
  const CellScreen& shown = Graph(true, {CallEndingAt(1993, 3, 1, 3, 30, 0, 439)});
  EXPECT_EQ(shown.RowText(0), "┌" + [] {
    std::string line;
    for (int i = 0; i < 78; ++i) line += "─";
    return line;
  }() + "┐");
  EXPECT_EQ(shown.RowText(1), "│" + std::string(14, ' ') +
                                  "Average systemusage by mailtraffic for the last 1 days" +
                                  std::string(10, ' ') + "│");
  EXPECT_EQ(Slice(shown, 0, 2, 5), "│  % ");
  // Unfilled cells show a line across; the nine line characters are hours 0 to 2.
  EXPECT_EQ(Slice(shown, 0, 3, 20), "│ 20│───────── ▒▒───");
  EXPECT_EQ(Slice(shown, 74, 3, 6), "───│ │");
  EXPECT_EQ(Slice(shown, 0, 21, 5), "│  2│");
  std::string axis = "│   └";
  for (int i = 0; i < 72; ++i) axis += "─";
  EXPECT_EQ(Slice(shown, 0, 22, 79), axis + "┘ ");
  // The label of an hour starts at column 6 + 3 x hour, right below its shaded pair.
  EXPECT_EQ(shown.RowText(23),
            "│     00 01 02 03 04 05 06 07 08 09 10 11 12 13 14 15 16 17 18 19 20 21 22 23  │");
  EXPECT_EQ(Slice(shown, 0, 24, 2), "└─");
  EXPECT_EQ(Slice(shown, 79, 24, 1), "┘");

  EXPECT_EQ(shown.Attributes(0, 0, 1), "7B");
  EXPECT_EQ(shown.Attributes(15, 1, 1), "74");  // heading red
  EXPECT_EQ(shown.Attributes(3, 2, 1), "70");   // "%" black
  EXPECT_EQ(shown.Attributes(1, 3, 5), "7070707070");
  EXPECT_EQ(shown.Attributes(14, 3, 3), "717171");  // filled cell blue
  EXPECT_EQ(shown.Attributes(77, 3, 1), "70");
  EXPECT_EQ(shown.Attributes(5, 22, 1), "70");
  EXPECT_EQ(shown.Attributes(6, 23, 1), "7E");  // hour labels yellow
}

TEST_F(UsageGraphTest, ScalesFillOnlyAboveTheRowValue) {
  struct Case {
    bool outbound;
    std::uint16_t secondsPerDay;
    std::vector<int> filled;
  };
  // The division drops the fraction: outbound 59 div 20 = 2 and 60 div 20 = 3, inbound 114 div 38
  // = 3. A row fills only when the result is greater than its value, so the cases lie on both
  // sides of the lowest and the highest row.
  const Case cases[] = {
      {true, 439, Values(20, 2, 1)},   // 21 > 20: the whole column
      {true, 400, Values(19, 2, 1)},   // 20 is not above 20
      {true, 59, {}},                  // 2 is not above the lowest row, 2
      {true, 60, {2}},
      {false, 100, {}},                // 100 div 38 = 2
      {false, 114, {2}},
      {false, 1482, Values(38, 2, 2)},  // 39 > 38
      {false, 1444, Values(36, 2, 2)},  // 38 is not above 38
  };
  for (const Case& c : cases) {
    keys_.shown.clear();
    const CellScreen& shown = Graph(c.outbound, {CallEndingAt(1993, 3, 1, 12, 0, 0, c.secondsPerDay)});
    EXPECT_EQ(FilledRows(shown, 12), c.filled) << c.outbound << " " << c.secondsPerDay;
    EXPECT_EQ(FilledCells(shown), static_cast<int>(c.filled.size())) << c.secondsPerDay;
    EXPECT_EQ(std::stoi(Slice(shown, 1, 3, 3)), c.outbound ? 20 : 38);
  }
}

TEST_F(UsageGraphTest, CallCountsWhollyForTheHourItEnded) {
  // Two hours ending at 10:05: hour 10 holds all 7200 seconds.
  const CellScreen& shown = Graph(true, {CallEndingAt(1993, 3, 1, 10, 5, 0, 7200)});
  EXPECT_EQ(FilledRows(shown, 10), Values(20, 2, 1));
  EXPECT_EQ(FilledRows(shown, 9), std::vector<int>{});
  EXPECT_EQ(FilledCells(shown), 19);
}

TEST_F(UsageGraphTest, DaysCountFromTheFirstToTheLastRecordWithDaysWithoutCalls) {
  // 1st to 3rd: 3 days; 3 x 439 seconds in hour 8 average 439 a day, but
  // 3 x 400 average 400 and leave the top row empty.
  const CellScreen& shown = Graph(true, {CallEndingAt(1993, 3, 1, 8, 0, 0, 439),
                                         CallEndingAt(1993, 3, 1, 9, 0, 0, 1200),
                                         CallEndingAt(1993, 3, 3, 8, 10, 0, 878)});
  EXPECT_NE(shown.RowText(1).find("for the last 3 days"), std::string::npos);
  EXPECT_EQ(FilledRows(shown, 8), Values(20, 2, 1));
  // 1200 / 3 = 400 gives 20, which leaves row 20 empty. Divided by only the two days with calls it
  // would be 600 and fill that row too.
  EXPECT_EQ(FilledRows(shown, 9), Values(19, 2, 1));
}

TEST_F(UsageGraphTest, EmptyHistoryShowsNoCellAndNoDays) {
  // Without records the day count is 0 instead of the least count of 1 used otherwise, and the
  // scale is still drawn.
  const CellScreen& shown = Graph(true, {});
  EXPECT_NE(shown.RowText(1).find("for the last 0 days"), std::string::npos);
  EXPECT_EQ(FilledCells(shown), 0);
  EXPECT_EQ(Slice(shown, 0, 3, 5), "│ 20│");
}

TEST_F(UsageGraphTest, RecordsRunningBackwardsInTimeCountAsOneDay) {
  // Last record two days before the first: the sums stand undivided.
  const CellScreen& shown = Graph(false, {CallEndingAt(1993, 3, 3, 8, 0, 0, 1000),
                                          CallEndingAt(1993, 3, 1, 8, 0, 0, 482)});
  EXPECT_NE(shown.RowText(1).find("for the last 1 days"), std::string::npos);
  // 1000 + 482 = 1482, and 1482 div 38 = 39 fills even row 38. Spread over three days it would be
  // 494, giving 13 and filling only up to row 12.
  EXPECT_EQ(FilledRows(shown, 8), Values(38, 2, 2));
}

TEST_F(UsageGraphTest, AnyKeyClosesItAndTheScreenBeneathComesBack) {
  // A copy, taken before the graph covers the screen, to compare with what is left after closing.
  const CellScreen before = screen_.cells();
  keys_.keys = {CharacterKey('x')};
  ShowUsageGraph(screen_, Showing(true, {CallEndingAt(1993, 3, 1, 3, 30, 0, 439)}));
  EXPECT_EQ(keys_.next, 1u);
  EXPECT_EQ(keys_.overrun, 0u);
  EXPECT_EQ(screen_.cells().Text(), before.Text());
  EXPECT_FALSE(screen_.current());
}

}  // namespace
}  // namespace vamo
