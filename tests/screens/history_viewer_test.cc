#include "screens/history_viewer.h"

#include <gtest/gtest.h>

#include "frame/text_format.h"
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
  // The PC's key line; its blank middle now names F1 and the position.
  EXPECT_EQ(shown.RowText(24), ".. Alt-S=Swap-History  ↑=Prev  ↓=Next  F1=Help" +
                                   std::string(10, ' ') + "record 1 of 3  ESC=End .");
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
  keys_.mouseReports = true;
  const ViewerResult result = RunViewer(
      {kEnterKey, AltLetterKey('g'), AltLetterKey('t'), kHomeKey, kEndKey, kDownKey, kPageDownKey,
       CharacterKey('f'), keys_.MouseAt(MouseEvent::Kind::kClick, 10, 4),
       keys_.MouseAt(MouseEvent::Kind::kWheelDown, 10, 4)});
  EXPECT_FALSE(result.end);
  // The graph and the summary show an empty history as such; there is no
  // record to read again after them.
  EXPECT_EQ(opened, "GT");
  for (const CellScreen& shown : keys_.shown) {
    EXPECT_EQ(Nodes(shown), Range(0, -1, 20));
    EXPECT_TRUE(HighlightedRows(shown).empty());
    EXPECT_EQ(shown.RowText(7).find("Node Information"), std::string::npos);
    const std::string keyLine = KeyLine(shown);
    EXPECT_EQ(keyLine.substr(keyLine.size() - 17), "no calls  ESC=End") << keyLine;
  }
}

TEST_F(HistoryViewerTest, MissingHistoryEndsTheRunWithExitCode3) {
  ViewerResult result = RunViewer({});
  ASSERT_TRUE(result.end);
  EXPECT_EQ(result.end->exitCode, 3);
  EXPECT_EQ(result.message, std::vector<std::string>{"Can't find SAVEOUT.HIS"});
  EXPECT_TRUE(keys_.shown.empty());

  // An inbound history that is there but cannot be opened is no empty one.
  PutCalls(kOutbound, NumberedCalls(3));
  PutCalls(kInbound, NumberedCalls(3));
  files_.unopenable.insert(kInbound);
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

// Everything of the 80x25 picture but the key line is as the PC had it:
// the same rows on a screen of another size where they fit (80x24 has one
// list row less, its frame and key line one row higher).
TEST_F(HistoryViewerTest, At80x24TheListHas19RowsAndEveryKeyStays) {
  PutCalls(kOutbound, NumberedCalls(85));
  RunViewer({});
  const CellScreen classic = Shown(0);
  keys_ = {};
  RunViewerAt(80, 24, {kPageUpKey, kUpKey});
  const CellScreen& shown = Shown(0);
  ASSERT_EQ(shown.rows(), 24);
  for (int row = 0; row < 3; ++row) EXPECT_EQ(shown.RowText(row), classic.RowText(row)) << row;
  EXPECT_EQ(Nodes(shown), Range(66, 84));
  EXPECT_EQ(HighlightedRows(shown), std::vector<int>{19});
  EXPECT_EQ(shown.RowText(22), classic.RowText(23));
  EXPECT_EQ(shown.Text(2, 23, 77), classic.Text(2, 24, 77));
  // A page is the list's height less one row.
  EXPECT_EQ(NodeOnRow(Shown(1), 19), 66);
  EXPECT_EQ(Nodes(Shown(1)), Range(48, 66));
}

// A bigger terminal: a longer list and, where the width allows, the whole
// address and the remote system's name.
TEST_F(HistoryViewerTest, BiggerTerminalsShowMoreCallsTheWholeAddressAndTheSystem) {
  std::vector<CallRecord> calls = NumberedCalls(100);
  calls[99].node = 5;  // listed: Joes_BBS
  calls[98].net = 2426;
  calls[98].node = 1510;
  calls[98].point = 1000;
  PutCalls(kOutbound, calls);
  struct Case {
    int columns, rows;
    int listRows;
    std::string header;
    std::string last;
  };
  // Each column as soon as it fits: the system, the duration, the location
  // and the sysop; the room left lengthens the names up to their whole length.
  const std::string header = "T# Day      Time     Address" + std::string(16, ' ') +
                             "Inbound   Outbound  FIn FOut  CPS  Costs ";
  const std::string last = " 2 01.03.93 11:39 " + PadRight("2:240/5.0", 23) + "  " +
                           "     1.099     2.000    1  2  1600   1.23";
  const Case cases[] = {
      {100, 40, 35, header + "System", last + " Joes Bbs"},
      {105, 30, 25, header + "System", last + " Joes Bbs"},
      {106, 30, 25, header + "  Online System", last + "  0:01:30 Joes Bbs"},
      {130, 30, 25, header + "  Online System         Location Sysop",
       last + "  0:01:30 Joes Bbs       Bonn     Joe Syso"},
      {200, 60, 55,
       header + "  Online " + PadRight("System", 26) + PadRight("Location", 21) + "Sysop",
       last + "  0:01:30 " + PadRight("Joes Bbs", 26) + PadRight("Bonn", 21) + "Joe Sysop"},
  };
  for (const Case& c : cases) {
    keys_ = {};
    RunViewerAt(c.columns, c.rows, {});
    const CellScreen& shown = Shown(0);
    ASSERT_EQ(shown.columns(), c.columns);
    EXPECT_EQ(ListRows(shown), c.listRows);
    EXPECT_EQ(shown.Text(2, 1, static_cast<int>(c.header.size()) + 1), c.header + " ")
        << c.columns;
    EXPECT_EQ(HighlightedRows(shown), std::vector<int>{c.listRows});
    std::string last = ListRow(shown, c.listRows);
    last.erase(last.find_last_not_of(' ') + 1);
    EXPECT_EQ(last, c.last) << c.columns;
    std::string before = ListRow(shown, c.listRows - 1);
    EXPECT_NE(before.find("2:2426/1510.1000 "), std::string::npos) << before;
    EXPECT_EQ(KeyLine(shown).substr(KeyLine(shown).size() - 26), "record 100 of 100  ESC=End");
    // The frame closes at the last column and above the key line.
    EXPECT_EQ(shown.Text(c.columns - 1, 0, 1), "┐");
    EXPECT_EQ(shown.Text(0, c.rows - 2, 1), "└");
  }
}

// The terminal changes its size while the viewer runs: the same call stays
// highlighted, laid out for the new size.
TEST_F(HistoryViewerTest, NewTerminalSizeKeepsTheHighlightedCall) {
  PutCalls(kOutbound, NumberedCalls(200));
  RunViewer({kPageUpKey, keys_.ResizeTo(100, 40), kDownKey, keys_.ResizeTo(80, 24), kDownKey});
  EXPECT_EQ(NodeOnRow(Shown(1), 20), 180);
  const CellScreen& bigger = Shown(2);
  ASSERT_EQ(bigger.rows(), 40);
  EXPECT_EQ(HighlightedRows(bigger), std::vector<int>{20});
  EXPECT_EQ(NodeOnRow(bigger, 20), 180);
  EXPECT_EQ(Nodes(bigger), Range(161, 195));
  const CellScreen& smaller = Shown(4);
  ASSERT_EQ(smaller.rows(), 24);
  EXPECT_EQ(HighlightedRows(smaller), std::vector<int>{19});
  EXPECT_EQ(NodeOnRow(smaller, 19), 181);
}

// Where PgUp and PgDn stop: no move at all rather than a short one.
TEST_F(HistoryViewerTest, PageKeysAtTheirLimitsDoNotMove) {
  PutCalls(kOutbound, NumberedCalls(60));
  // PgUp on record 19: the target 0 is below 1.
  RunViewer(std::vector<KeyPress>{kHomeKey} + Repeat(kDownKey, 19) +
            std::vector<KeyPress>{kPageUpKey, kPageUpKey});
  EXPECT_EQ(HighlightedRows(Shown(21)), std::vector<int>{20});
  EXPECT_EQ(NodeOnRow(Shown(21), 20), 19);
  EXPECT_EQ(Shown(21).Text(), Shown(20).Text());
  // PgDn on record 40: 40 + 19 is the last record.
  keys_ = {};
  RunViewer(std::vector<KeyPress>{kHomeKey} + Repeat(kDownKey, 40) +
            std::vector<KeyPress>{kPageDownKey, kPageDownKey});
  EXPECT_EQ(NodeOnRow(Shown(42), 20), 40);
  EXPECT_EQ(Shown(42).Text(), Shown(41).Text());
}

TEST_F(HistoryViewerTest, HelpListsEveryKeyAndQLeaves) {
  PutCalls(kOutbound, NumberedCalls(30));
  const ViewerResult result =
      RunViewer({kF1Key, kDownKey, CharacterKey('?'), kEscKey, CharacterKey('q'), kDownKey});
  EXPECT_FALSE(result.end);
  const std::string help = Shown(1).Text();
  for (const char* key : {"Keys of the history viewer", "Up, Down", "PgUp, PgDn", "Home, End",
                          "Enter", "Alt-S", "Alt-G", "Alt-T", "Alt-D", "/", "n, N", "d", "f",
                          "Ctrl-L", "only the calls of this node", "F1, ?",
                          "Esc, q", "leave the viewer"})
    EXPECT_NE(help.find(key), std::string::npos) << key;
  // Any key closes the help and does nothing else.
  EXPECT_EQ(Shown(2).Text(), Shown(0).Text());
  EXPECT_NE(Shown(3).Text().find("Keys of the history viewer"), std::string::npos);
  // q left: the last key was never read.
  EXPECT_EQ(keys_.next, 5u);
  EXPECT_EQ(keys_.overrun, 0u);
  EXPECT_FALSE(screen_.current());
}

TEST_F(HistoryViewerTest, SlashFindsTheNextCallToAnAddressAndNRepeats) {
  std::vector<CallRecord> calls = NumberedCalls(60);
  for (int n : {3, 45, 50}) calls[static_cast<std::size_t>(n)].node = 5;
  calls[5].node = 55;  // begins with 5, but not with "5."
  PutCalls(kOutbound, calls);
  const std::vector<KeyPress> keys =
      std::vector<KeyPress>{kHomeKey, CharacterKey('/')} + Typed("2:240/5.") +
      std::vector<KeyPress>{kEnterKey, CharacterKey('n'), CharacterKey('n'), CharacterKey('n'),
                            CharacterKey('/'), kEnterKey, CharacterKey('/')} +
      Repeat(kBackspaceKey, 8) + Typed("9:9") + std::vector<KeyPress>{kEnterKey, kDownKey};
  RunViewer(keys);
  // The prompt in the key line.
  EXPECT_EQ(KeyLine(Shown(5)), " Find address or name: 2:2");
  const std::size_t found = 11;
  EXPECT_EQ(HighlightedRows(Shown(found)), std::vector<int>{4});
  EXPECT_EQ(NodeOnRow(Shown(found), 4), 5);
  EXPECT_EQ(Nodes(Shown(found)).front(), 0);
  // n: the next one, on another page, then the one after.
  EXPECT_EQ(NodeOnRow(Shown(found + 1), HighlightedRows(Shown(found + 1)).at(0)), 5);
  EXPECT_NE(KeyLine(Shown(found + 1)).find("record 46 of 60"), std::string::npos);
  EXPECT_NE(KeyLine(Shown(found + 2)).find("record 51 of 60"), std::string::npos);
  // After the last one: from the top again.
  EXPECT_NE(KeyLine(Shown(found + 3)).find("record 4 of 60"), std::string::npos);
  // "/" offers the last address; Enter takes it again.
  EXPECT_EQ(KeyLine(Shown(found + 4)), " Find address or name: 2:240/5.");
  EXPECT_NE(KeyLine(Shown(found + 5)).find("record 46 of 60"), std::string::npos);
  // An address no call has: said in the key line, the highlight stays.
  const CellScreen& missing = Shown(keys.size() - 1);
  EXPECT_EQ(KeyLine(missing), " No call to 9:9");
  EXPECT_NE(KeyLine(LastShown()).find("record 47 of 60"), std::string::npos);
}

// The scan deletes SAVEIN.HIS while no call came in: the inbound history is
// then empty, not missing, and the viewer goes on.
TEST_F(HistoryViewerTest, SwapToAnInboundHistoryTheScanDeletedShowsAnEmptyList) {
  PutCalls(kOutbound, NumberedCalls(5));
  const ViewerResult result = RunViewer({AltLetterKey('s'), kDownKey, kEnterKey, AltLetterKey('s')});
  EXPECT_FALSE(result.end);
  const CellScreen& inbound = Shown(1);
  EXPECT_NE(inbound.RowText(0).find(" VAMO SAVEIN.HIS "), std::string::npos);
  EXPECT_EQ(Nodes(inbound), Range(0, -1, 20));
  EXPECT_TRUE(HighlightedRows(inbound).empty());
  EXPECT_EQ(Nodes(Shown(4)), Range(0, 4, 15));
}

}  // namespace
}  // namespace vamo
