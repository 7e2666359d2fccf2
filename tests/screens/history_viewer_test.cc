#include "screens/history_viewer.h"

#include <gtest/gtest.h>

#include "viewer_fixture.h"

namespace vamo {
namespace {

using testing::NumberedCall;
using testing::NumberedCalls;
using testing::ViewerFixture;
using testing::operator+;

class HistoryViewerTest : public ViewerFixture {};

TEST_F(HistoryViewerTest, FrameTitleHeaderRuleKeyLineAndColours) {
  PutCalls(kOutbound, NumberedCalls(3));
  RunViewer({});
  const CellScreen& shown = Shown(0);
  EXPECT_EQ(shown.RowText(0), "┌" + [] {
    std::string line;
    for (int i = 0; i < 60; ++i) line += "─";
    return line;
  }() + " VAMO SAVEOUT.HIS ┐");
  EXPECT_EQ(shown.RowText(1),
            "│ T# Day      Time     Address        Inbound   Outbound  FIn FOut  CPS  Costs │");
  EXPECT_EQ(shown.RowText(2), "│ " + std::string(76, '-') + " │");
  EXPECT_EQ(shown.RowText(3),
            "│  2 01.03.93 10:00 2:240/0.0             1.000     2.000    1  2  1600   1.23 │");
  EXPECT_EQ(shown.RowText(23).substr(0, 6), "└─");
  EXPECT_EQ(shown.RowText(24), ".. Alt-S=Swap-History  ↑=Prev  ↓=Next" + std::string(34, ' ') +
                                   "ESC=End .");
  // Frame light cyan, title blue, header white, all on light grey.
  EXPECT_EQ(shown.Attributes(0, 0, 2), "7B7B");
  EXPECT_EQ(shown.Attributes(61, 0, 1), "71");
  EXPECT_EQ(shown.Attributes(79, 0, 1), "7B");
  EXPECT_EQ(shown.Attributes(2, 1, 1), "7F");
  EXPECT_EQ(shown.Attributes(3, 2, 1), "7F");
  // Highlight black on cyan over the 76 characters of the line only.
  EXPECT_EQ(shown.Attributes(2, 3, 1), "30");
  EXPECT_EQ(shown.Attributes(77, 3, 1), "30");
  EXPECT_EQ(shown.Attributes(78, 3, 1), "70");
  EXPECT_EQ(shown.Attributes(2, 4, 1), "70");
  EXPECT_EQ(shown.Attributes(2, 24, 77), [] {
    std::string line;
    for (int i = 0; i < 77; ++i) line += "3F";
    return line;
  }());
  EXPECT_FALSE(shown.cursorVisible);
}

TEST_F(HistoryViewerTest, EscClosesTheWindowsAndTheScreenBeneathComesBack) {
  PutCalls(kOutbound, NumberedCalls(30));
  const CellScreen before = screen_.cells();
  const ViewerResult result = RunViewer({kUpKey, kEscKey});
  EXPECT_FALSE(result.end);
  EXPECT_EQ(keys_.overrun, 0u);
  EXPECT_EQ(screen_.cells().Text(), before.Text());
  for (int row = 0; row < kScreenRows; ++row)
    EXPECT_EQ(screen_.cells().RowAttributes(row), before.RowAttributes(row)) << row;
  EXPECT_FALSE(screen_.current());
}

TEST_F(HistoryViewerTest, InitialViewOpensOnTheLastPageFrom22Records) {
  struct Case {
    int records;
    std::vector<int> nodes;
    int highlighted;
  };
  const Case cases[] = {
      {1, Range(0, 0, 19), 1},
      {21, Range(0, 19), 1},
      {22, Range(2, 21), 20},
      {1000, Range(980, 999), 20},
  };
  for (const Case& c : cases) {
    PutCalls(kOutbound, NumberedCalls(c.records));
    RunViewer({});
    EXPECT_EQ(Nodes(Shown(0)), c.nodes) << c.records;
    EXPECT_EQ(HighlightedRows(Shown(0)), std::vector<int>{c.highlighted}) << c.records;
    keys_.shown.clear();
    keys_.next = 0;
  }
}

TEST_F(HistoryViewerTest, DownAndUpScrollAtTheEdgesAndStopAtTheEnds) {
  PutCalls(kOutbound, NumberedCalls(25));
  RunViewer(std::vector<KeyPress>{kDownKey, kHomeKey, kUpKey} + Repeat(kDownKey, 20) +
            Repeat(kUpKey, 20));
  // Down on the last record changes nothing.
  EXPECT_EQ(Nodes(Shown(1)), Range(5, 24));
  EXPECT_EQ(HighlightedRows(Shown(1)), std::vector<int>{20});
  // Up on record 0 neither.
  EXPECT_EQ(Nodes(Shown(3)), Range(0, 19));
  EXPECT_EQ(HighlightedRows(Shown(3)), std::vector<int>{1});
  // 19 times Down reaches row 20, the 20th scrolls by one row.
  EXPECT_EQ(HighlightedRows(Shown(22)), std::vector<int>{20});
  EXPECT_EQ(Nodes(Shown(22)), Range(0, 19));
  EXPECT_EQ(Nodes(Shown(23)), Range(1, 20));
  EXPECT_EQ(HighlightedRows(Shown(23)), std::vector<int>{20});
  EXPECT_EQ(NodeOnRow(Shown(23), 19), 19);  // the old highlight is drawn plain
  EXPECT_EQ(Shown(23).Attributes(2, 21, 1), "70");
  // And back: Up on row 1 scrolls down by one row.
  EXPECT_EQ(HighlightedRows(Shown(42)), std::vector<int>{1});
  EXPECT_EQ(Nodes(Shown(42)), Range(1, 20));
  EXPECT_EQ(Nodes(Shown(43)), Range(0, 19));
  EXPECT_EQ(HighlightedRows(Shown(43)), std::vector<int>{1});
}

TEST_F(HistoryViewerTest, PageUpFromRecord24OnRow20LandsOnRecord5OnRow6) {
  PutCalls(kOutbound, NumberedCalls(25));
  RunViewer({kPageUpKey, kPageUpKey});
  EXPECT_EQ(Nodes(Shown(1)), Range(0, 19));
  EXPECT_EQ(HighlightedRows(Shown(1)), std::vector<int>{6});
  EXPECT_EQ(NodeOnRow(Shown(1), 6), 5);
  // Below record 20 PgUp changes nothing.
  EXPECT_EQ(Nodes(Shown(2)), Range(0, 19));
  EXPECT_EQ(HighlightedRows(Shown(2)), std::vector<int>{6});
}

TEST_F(HistoryViewerTest, PageDownKeepsTheRowAndNeverLandsOnTheLastRecord) {
  PutCalls(kOutbound, NumberedCalls(51));
  RunViewer(std::vector<KeyPress>{kHomeKey} + Repeat(kDownKey, 35) + Repeat(kUpKey, 10) +
            std::vector<KeyPress>{kPageDownKey, kPageDownKey});
  const std::size_t before = 46;
  EXPECT_EQ(Nodes(Shown(before)), Range(16, 35));
  EXPECT_EQ(HighlightedRows(Shown(before)), std::vector<int>{10});
  EXPECT_EQ(Nodes(Shown(before + 1)), Range(35, 50, 4));
  EXPECT_EQ(HighlightedRows(Shown(before + 1)), std::vector<int>{10});
  EXPECT_EQ(NodeOnRow(Shown(before + 1), 10), 44);
  // 44 + 19 is beyond the last record: nothing.
  EXPECT_EQ(Nodes(Shown(before + 2)), Range(35, 50, 4));
  EXPECT_EQ(NodeOnRow(Shown(before + 2), 10), 44);
}

TEST_F(HistoryViewerTest, EndShowsTheLastPageOrTheLastRecordOfAShortHistory) {
  PutCalls(kOutbound, NumberedCalls(30));
  RunViewer({kHomeKey, kEndKey});
  EXPECT_EQ(Nodes(Shown(2)), Range(10, 29));
  EXPECT_EQ(HighlightedRows(Shown(2)), std::vector<int>{20});

  PutCalls(kOutbound, NumberedCalls(12));
  keys_ = {};
  RunViewer({kEndKey, kDownKey, kUpKey});
  EXPECT_EQ(Nodes(Shown(1)), Range(0, 11, 8));
  EXPECT_EQ(HighlightedRows(Shown(1)), std::vector<int>{12});
  EXPECT_EQ(HighlightedRows(Shown(2)), std::vector<int>{12});
  EXPECT_EQ(HighlightedRows(Shown(3)), std::vector<int>{11});

  PutCalls(kOutbound, NumberedCalls(21));
  keys_ = {};
  RunViewer({kEndKey});
  EXPECT_EQ(Nodes(Shown(1)), Range(1, 20));
  EXPECT_EQ(HighlightedRows(Shown(1)), std::vector<int>{20});
}

TEST_F(HistoryViewerTest, SwapShowsTheOtherHistoryFromItsInitialView) {
  PutCalls(kOutbound, NumberedCalls(60));
  std::vector<CallRecord> inbound;
  for (int n = 100; n < 119; ++n) inbound.push_back(NumberedCall(n));
  PutCalls(kInbound, inbound);
  RunViewer({kHomeKey, AltLetterKey('s'), AltLetterKey('s')});
  EXPECT_EQ(Nodes(Shown(2)), Range(100, 118, 1));
  EXPECT_EQ(HighlightedRows(Shown(2)), std::vector<int>{1});
  EXPECT_EQ(Shown(2).RowText(0).substr(Shown(2).RowText(0).size() - 23),
            "─ VAMO SAVEIN.HIS ┐");
  EXPECT_EQ(Nodes(Shown(3)), Range(40, 59));
  EXPECT_EQ(HighlightedRows(Shown(3)), std::vector<int>{20});
  EXPECT_EQ(Shown(3).RowText(0), Shown(0).RowText(0));
}

TEST_F(HistoryViewerTest, KeysCompareAsOneByteCodes) {
  PutCalls(kOutbound, NumberedCalls(10));
  RunViewer({CharacterKey('P'), CharacterKey('p'), CharacterKey('H'), CharacterKey('x'),
             CharacterKey('O'), CharacterKey('G')});
  EXPECT_EQ(HighlightedRows(Shown(1)), std::vector<int>{2});  // P is Down
  EXPECT_EQ(HighlightedRows(Shown(2)), std::vector<int>{2});  // p is nothing
  EXPECT_EQ(HighlightedRows(Shown(3)), std::vector<int>{1});  // H is Up
  EXPECT_EQ(Shown(4).Text(), Shown(3).Text());                // other keys: no mark
  EXPECT_EQ(HighlightedRows(Shown(5)), std::vector<int>{10});  // O is End
  EXPECT_EQ(HighlightedRows(Shown(6)), std::vector<int>{1});   // G is Home
}

TEST_F(HistoryViewerTest, OtherScreensOpenByKeyAndTheCurrentRowComesBack) {
  PutCalls(kOutbound, NumberedCalls(30));
  std::string opened;
  // Screens that read the history leave the record buffer anywhere.
  const auto reading = [&](char name) {
    return [&opened, name](Screen& screen, ViewerState& state) -> MaybeRunEnd {
      opened += name;
      state.record = *ReadCallRecord(*state.file, 0);
      Window window;
      screen.OpenWindow(window, 10, 10, 20, 3, kWhite, kBlue);
      screen.WriteText("graph");
      screen.ReadKeyCode();
      screen.CloseWindow(window);
      return std::nullopt;
    };
  };
  screens_.usageGraph = reading('G');
  screens_.summary = reading('T');
  screens_.todayAtGlance = [&](Screen&, ViewerState& state) -> MaybeRunEnd {
    opened += state.ShowsOutbound() ? 'D' : 'd';
    return std::nullopt;
  };
  RunViewer({kUpKey, AltLetterKey('g'), kEscKey, AltLetterKey('t'), kEscKey,
             AltLetterKey('d'), CharacterKey('"'), kEscKey});
  EXPECT_EQ(opened, "GTDG");
  EXPECT_NE(Shown(2).RowText(10).find("graph"), std::string::npos);
  for (std::size_t n : {3u, 5u, 6u}) {
    EXPECT_EQ(Shown(n).Text(), Shown(1).Text()) << n;
    EXPECT_EQ(HighlightedRows(Shown(n)), std::vector<int>{19}) << n;
  }
}

TEST_F(HistoryViewerTest, ScreensNotThereYetLeaveTheirKeysDoingNothing) {
  PutCalls(kOutbound, NumberedCalls(5));
  RunViewer({AltLetterKey('g'), AltLetterKey('t'), AltLetterKey('d')});
  for (std::size_t n = 1; n <= 3; ++n) EXPECT_EQ(Shown(n).Text(), Shown(0).Text());
}

TEST_F(HistoryViewerTest, EmptyHistoryShowsNoRecordButItsGraphAndSummaryOpen) {
  PutCalls(kOutbound, {});
  std::string opened;
  screens_.usageGraph = [&](Screen&, ViewerState&) -> MaybeRunEnd {
    opened += 'G';
    return std::nullopt;
  };
  screens_.summary = [&](Screen&, ViewerState&) -> MaybeRunEnd {
    opened += 'T';
    return std::nullopt;
  };
  const ViewerResult result = RunViewer({kEnterKey, AltLetterKey('g'), AltLetterKey('t'), kHomeKey,
                                         kEndKey, kDownKey, kPageDownKey});
  EXPECT_FALSE(result.end);
  // The graph and the summary show an empty history as such; there is no
  // record to read again after them.
  EXPECT_EQ(opened, "GT");
  for (const CellScreen& shown : keys_.shown) {
    EXPECT_EQ(Nodes(shown), Range(0, -1, 20));
    EXPECT_TRUE(HighlightedRows(shown).empty());
    EXPECT_EQ(shown.RowText(7).find("Node Information"), std::string::npos);
  }
}

TEST_F(HistoryViewerTest, MissingHistoryEndsTheRunWithExitCode3) {
  ViewerResult result = RunViewer({});
  ASSERT_TRUE(result.end);
  EXPECT_EQ(result.end->exitCode, 3);
  EXPECT_EQ(result.message, std::vector<std::string>{"Can't find SAVEOUT.HIS"});
  EXPECT_TRUE(keys_.shown.empty());

  PutCalls(kOutbound, NumberedCalls(3));
  keys_ = {};
  result = RunViewer({AltLetterKey('s')});
  ASSERT_TRUE(result.end);
  EXPECT_EQ(result.end->exitCode, 3);
  EXPECT_EQ(result.message, std::vector<std::string>{"Can't find SAVEIN.HIS"});
}

// Keys that cut the history short while it is on display.
class ShrinkingKeys : public KeyInput {
 public:
  ShrinkingKeys(testing::FakeFileSystem& files, std::size_t keep)
      : files_(files), keep_(keep) {}
  KeyPress ReadKey(const CellScreen& screen) override {
    shown = screen;
    if (reads_++ > 0) return kEscKey;
    files_.files["/bink/SAVEOUT.HIS"].bytes.resize(keep_);
    return kHomeKey;
  }
  CellScreen shown;

 private:
  testing::FakeFileSystem& files_;
  std::size_t keep_;
  int reads_ = 0;
};

TEST_F(HistoryViewerTest, RecordThatCannotBeReadEndsTheRunWithExitCode1) {
  PutCalls(kOutbound, NumberedCalls(30));
  ShrinkingKeys keys(files_, 10 * kCallRecordSize + 5);
  Screen screen(keys);
  ViewerSetup setup{files_, directory_, names_, nodelist_, tariff_, {}};
  const ViewerResult result = RunHistoryViewer(screen, setup);
  ASSERT_TRUE(result.end);
  EXPECT_EQ(result.end->exitCode, 1);
  EXPECT_EQ(result.message, (std::vector<std::string>{"Error seeking 10    ", "  TRUE"}));
}

}  // namespace
}  // namespace vamo
