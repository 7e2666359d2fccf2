#include "screens/summary_screen.h"

#include <gtest/gtest.h>

#include "frame/text_format.h"
#include "history_screen_fixture.h"

namespace vamo {
namespace {

using testing::CallEndingAt;
using testing::HistoryScreenFixture;

class SummaryScreenTest : public HistoryScreenFixture {
 protected:
  // The window as shown while it waits for its key.
  const CellScreen& Summary(const std::vector<CallRecord>& records, bool outbound = true) {
    ShowSummary(screen_, Showing(outbound, records));
    return keys_.shown.at(0);
  }
  // Inner row of the window (inner columns 1 to 70), trailing blanks removed.
  static std::string Inner(const CellScreen& cells, int row) {
    std::string text = Slice(cells, 4, row + 3, 70);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
  }
  static std::string InnerAttributes(const CellScreen& cells, int column, int row, int count) {
    return cells.Attributes(column + 3, row + 3, count);
  }
  // A figure row as it reads from inner column 1: label, then total, per
  // call and per day under their headings.
  static std::string Figures(const std::string& label, const std::string& total,
                             const std::string& perCall, const std::string& perDay) {
    return " " + label + "  " + PadLeft(total, 14) + PadLeft(perCall, 16) + PadLeft(perDay, 16);
  }
  // Entries and days on inner row 1.
  static std::string CountsRow(const std::string& entries, const std::string& days) {
    return " Total entrys   :      " + PadLeft(entries, 5) + "     Total days     :    " + days;
  }

  static CallRecord Call(int day, int hour, int minute) {
    CallRecord call = CallEndingAt(1993, 3, day, hour, minute, 0, 60);
    call.bytesReceived = 1000;
    call.bytesSent = 500;
    call.filesReceived = 1;
    call.cost = 10;
    return call;
  }
};

TEST_F(SummaryScreenTest, OneRecordEveryFigureEqualsItsTotal) {
  CallRecord call = CallEndingAt(1993, 3, 5, 21, 5, 0, 3725);
  call.bytesReceived = 1234567;
  call.bytesSent = 89;
  call.filesReceived = 12;
  call.filesSent = 3;
  call.cost = 4711;
  const CellScreen& shown = Summary({call});
  EXPECT_EQ(Inner(shown, 1), CountsRow("1", "1"));
  EXPECT_EQ(Inner(shown, 2), "");
  EXPECT_EQ(Inner(shown, 3), " Report starts  :      05.03.93 21:05");
  EXPECT_EQ(Inner(shown, 4), " Report ends    :      05.03.93 21:05");
  EXPECT_EQ(Inner(shown, 6), std::string(19, ' ') + "         total        per call         per day");
  EXPECT_EQ(Inner(shown, 8), Figures("received bytes :", "1.234.567", "1.234.567", "1.234.567"));
  EXPECT_EQ(Inner(shown, 9), Figures("sent bytes     :", "89", "89", "89"));
  EXPECT_EQ(Inner(shown, 10), Figures("total bytes    :", "1.234.656", "1.234.656", "1.234.656"));
  EXPECT_EQ(Inner(shown, 11), Figures("files received :", "12", "12", "12"));
  EXPECT_EQ(Inner(shown, 12), Figures("files sent     :", "3", "3", "3"));
  EXPECT_EQ(Inner(shown, 13), Figures("online time    :", "1:02:05", "1:02:05", "1:02:05"));
  EXPECT_EQ(Inner(shown, 14), Figures("costs          :", "47.11", "47.11", "47.11"));
  EXPECT_EQ(Inner(shown, 15), "");
}

TEST_F(SummaryScreenTest, FrameTitleShadowAndColours) {
  const CellScreen& shown = Summary({Call(1, 10, 0)});
  EXPECT_EQ(Slice(shown, 3, 3, 3), "╔══");
  EXPECT_EQ(Slice(shown, 62, 3, 13), "══ Summary ═╗");
  EXPECT_EQ(Slice(shown, 3, 19, 2), "╚═");
  EXPECT_EQ(Slice(shown, 74, 19, 1), "╝");
  EXPECT_EQ(shown.Attributes(3, 3, 1), "7B");
  EXPECT_EQ(shown.Attributes(64, 3, 9), "717171717171717171");
  // The shadow keeps the characters beneath and takes light grey on black.
  EXPECT_EQ(Slice(shown, 75, 4, 2), "..");
  EXPECT_EQ(shown.Attributes(75, 4, 2), "0707");
  EXPECT_EQ(shown.Attributes(5, 20, 1), "07");
  EXPECT_EQ(InnerAttributes(shown, 2, 1, 1), "70");   // labels black
  EXPECT_EQ(InnerAttributes(shown, 28, 1, 1), "7E");  // entries yellow
  EXPECT_EQ(InnerAttributes(shown, 54, 1, 1), "7E");  // days yellow
  std::string yellow;
  for (int i = 0; i < 14; ++i) yellow += "7E";
  EXPECT_EQ(InnerAttributes(shown, 24, 3, 14), yellow);  // first date and time
  EXPECT_EQ(InnerAttributes(shown, 33, 8, 1), "74");  // figures red
  EXPECT_EQ(InnerAttributes(shown, 65, 14, 1), "74");
  EXPECT_EQ(InnerAttributes(shown, 28, 6, 1), "70");
}

TEST_F(SummaryScreenTest, FiguresPerCallAndPerDay) {
  struct Case {
    const char* name;
    std::vector<CallRecord> records;
    int row;
    std::string expected;
  };
  CallRecord fiveFiles = Call(1, 10, 0);
  fiveFiles.filesReceived = 4;
  CallRecord dear = Call(1, 10, 0);
  dear.cost = 35000;
  const Case cases[] = {
      // 5 files in 2 calls on one day: 2 per call, 5 per day.
      {"files", {Call(1, 9, 0), fiveFiles}, 11,
       Figures("files received :", "5", "2", "5")},
      // 1st to 3rd: 3 days, whatever the times of day.
      {"three days", {Call(1, 23, 59), Call(2, 12, 0), Call(3, 0, 1)}, 8,
       Figures("received bytes :", "3.000", "1.000", "1.000")},
      {"three days count", {Call(1, 23, 59), Call(2, 12, 0), Call(3, 0, 1)}, 1,
       CountsRow("3", "3")},
      // A cost sum above 65535 hundredths in full.
      {"costs", {dear, dear}, 14, Figures("costs          :", "700.00", "350.00", "700.00")},
      // Real division for bytes, rounded to whole numbers.
      {"bytes", {Call(1, 9, 0), Call(1, 9, 0), fiveFiles}, 9,
       Figures("sent bytes     :", "1.500", "500", "1.500")},
      {"online", {Call(1, 9, 0), Call(3, 9, 0)}, 13,
       Figures("online time    :", "0:02:00", "0:01:00", "0:00:40")},
  };
  for (const Case& c : cases) {
    keys_.shown.clear();
    EXPECT_EQ(Inner(Summary(c.records), c.row), c.expected) << c.name;
  }
}

TEST_F(SummaryScreenTest, FirstAndLastRecordOfTheFileEvenOutOfTimeOrder) {
  // The last record lies before the first: its dates are shown as they
  // are, and the day count that would be -4 is taken as one day.
  const CellScreen& shown = Summary({Call(10, 8, 30), Call(5, 12, 0), Call(6, 17, 45)});
  EXPECT_EQ(Inner(shown, 3), " Report starts  :      10.03.93 08:30");
  EXPECT_EQ(Inner(shown, 4), " Report ends    :      06.03.93 17:45");
  EXPECT_EQ(Inner(shown, 1), CountsRow("3", "1"));
  EXPECT_EQ(Inner(shown, 8), Figures("received bytes :", "3.000", "1.000", "3.000"));
}

TEST_F(SummaryScreenTest, EmptyHistoryShowsZeroTotalsAndNoDates) {
  const CellScreen& shown = Summary({});
  EXPECT_EQ(Inner(shown, 1), CountsRow("0", "0"));
  EXPECT_EQ(Inner(shown, 3), " Report starts  :");
  EXPECT_EQ(Inner(shown, 4), " Report ends    :");
  EXPECT_EQ(Inner(shown, 10), Figures("total bytes    :", "0", "0", "0"));
  EXPECT_EQ(Inner(shown, 12), Figures("files sent     :", "0", "0", "0"));
  EXPECT_EQ(Inner(shown, 13), Figures("online time    :", "0:00:00", "0:00:00", "0:00:00"));
  EXPECT_EQ(Inner(shown, 14), Figures("costs          :", "0.00", "0.00", "0.00"));
}

TEST_F(SummaryScreenTest, AnyKeyClosesItAndTheScreenBeneathComesBack) {
  const CellScreen before = screen_.cells();
  keys_.keys = {CharacterKey('q')};
  ShowSummary(screen_, Showing(false, {Call(1, 10, 0)}));
  EXPECT_EQ(keys_.next, 1u);
  EXPECT_EQ(keys_.overrun, 0u);
  EXPECT_EQ(screen_.cells().Text(), before.Text());
  for (int row = 0; row < kScreenRows; ++row)
    EXPECT_EQ(screen_.cells().RowAttributes(row), before.RowAttributes(row)) << row;
}

// Totals wider than their column are shown whole, as the reports show
// them; the figures after them move to the right.
TEST_F(SummaryScreenTest, TotalsWiderThanTheirColumnAreShownWhole) {
  CallRecord big = Call(1, 10, 0);
  big.bytesReceived = 2098133319;
  big.bytesSent = 0;
  const CellScreen& shown = Summary(std::vector<CallRecord>(130, big));
  // 130 x 2.098.133.319 = 272.757.331.470, 15 characters for a field of 14.
  EXPECT_EQ(Inner(shown, 8), " received bytes :  272.757.331.470  2.098.133.319 272.757.331.470");
  EXPECT_EQ(Inner(shown, 10), " total bytes    :  272.757.331.470  2.098.133.319 272.757.331.470");
  // A figure that fits keeps its place under its heading.
  EXPECT_EQ(Inner(shown, 9), Figures("sent bytes     :", "0", "0", "0"));
}

// Sums of a part of the history would pass for the whole: a read that fails
// after the first block of records leaves every figure at zero.
class FailingAfterFirstRead : public RandomAccessFile {
 public:
  explicit FailingAfterFirstRead(std::unique_ptr<RandomAccessFile> file) : file_(std::move(file)) {}
  std::optional<std::uint64_t> Size() override { return file_->Size(); }
  std::optional<std::size_t> ReadAt(std::uint64_t offset, std::span<std::uint8_t> bytes) override {
    // The first and the last record (dates, days) read one by one; the
    // sums' second block fails.
    if (bytes.size() > kCallRecordSize && blocks_++ > 0) return std::nullopt;
    return file_->ReadAt(offset, bytes);
  }
  bool WriteAt(std::uint64_t, std::span<const std::uint8_t>) override { return false; }
  std::optional<PackedDateTime> Stamp() override { return file_->Stamp(); }
  bool SetStamp(PackedDateTime) override { return false; }

 private:
  std::unique_ptr<RandomAccessFile> file_;
  int blocks_ = 0;
};

TEST_F(SummaryScreenTest, ReadFailingAfterTheFirstBlockShowsEveryFigureZero) {
  ViewerState& state = Showing(true, std::vector<CallRecord>(5000, Call(1, 10, 0)));
  state.file = std::make_unique<FailingAfterFirstRead>(std::move(state.file));
  ShowSummary(screen_, state);
  const CellScreen& shown = keys_.shown.at(0);
  EXPECT_EQ(Inner(shown, 8), Figures("received bytes :", "0", "0", "0"));
  EXPECT_EQ(Inner(shown, 11), Figures("files received :", "0", "0", "0"));
  EXPECT_EQ(Inner(shown, 13), Figures("online time    :", "0:00:00", "0:00:00", "0:00:00"));
  EXPECT_EQ(Inner(shown, 14), Figures("costs          :", "0.00", "0.00", "0.00"));
}

TEST_F(SummaryScreenTest, F1ShowsThatAnyOtherKeyCloses) {
  keys_.keys = {kF1Key, CharacterKey('x'), CharacterKey('y')};
  ShowSummary(screen_, Showing(true, {Call(1, 10, 0)}));
  EXPECT_NE(keys_.shown.at(1).Text().find("Keys of the summary"), std::string::npos);
  EXPECT_NE(keys_.shown.at(1).Text().find("back to the screen before"), std::string::npos);
  EXPECT_EQ(keys_.shown.at(2).Text(), keys_.shown.at(0).Text());
  EXPECT_EQ(keys_.next, 3u);  // the key after the help closed the summary
}

}  // namespace
}  // namespace vamo
