#include "screens/viewer_find.h"

#include <gtest/gtest.h>

#include "history/remote_systems.h"
#include "support/call_files.h"
#include "support/fake_os.h"
#include "viewer_fixture.h"

namespace vamo {
namespace {

using testing::CallEndingAt;
using testing::FakeFileSystem;
using testing::CallFileBytes;
using testing::NumberedCalls;
using testing::ViewerFixture;
using testing::operator+;

TEST(ParseDayTextTest, TheFormsADayIsTypedIn) {
  const LocalDateTime today{2026, 12, 18, 5, 14, 0, 0, 0};
  struct Case {
    const char* text;
    std::optional<PackedDateTime> day;
  };
  const Case cases[] = {
      {"01.03.93", PackDateTime(1993, 3, 1, 0, 0, 0)},
      {"1.3.93", PackDateTime(1993, 3, 1, 0, 0, 0)},
      {"29.02.96", PackDateTime(1996, 2, 29, 0, 0, 0)},
      {"31.12.79", PackDateTime(2079, 12, 31, 0, 0, 0)},
      {"01.01.80", PackDateTime(1980, 1, 1, 0, 0, 0)},
      {"18.12.2026", PackDateTime(2026, 12, 18, 0, 0, 0)},
      {"2026-12-18", PackDateTime(2026, 12, 18, 0, 0, 0)},
      {"2000-02-29", PackDateTime(2000, 2, 29, 0, 0, 0)},
      {"today", PackDateTime(2026, 12, 18, 0, 0, 0)},
      {" Today ", PackDateTime(2026, 12, 18, 0, 0, 0)},
      {"29.02.93", std::nullopt},
      {"1900-02-29", std::nullopt},
      {"1979-12-31", std::nullopt},
      {"31.04.93", std::nullopt},
      {"00.01.93", std::nullopt},
      {"01.13.93", std::nullopt},
      {"1.3.993", std::nullopt},
      {"93-03-01", std::nullopt},
      {"01.03", std::nullopt},
      {"1-3-1993", std::nullopt},
      {"01.03.93x", std::nullopt},
      {"+1.3.93", std::nullopt},
      {"yesterday", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseDayText(c.text, today), c.day) << c.text;
}

// Calls on 1, 1, 3, 3, 3, 7 March: the first call of a day, or of the next
// day with calls; a day after the last call has none.
TEST(FirstCallFromDayTest, TheFirstCallOfTheDayOrTheNextDayWithCalls) {
  FakeFileSystem files;
  std::vector<CallRecord> calls;
  for (int day : {1, 1, 3, 3, 3, 7}) calls.push_back(CallEndingAt(1993, 3, day, 23, 59, 58, 60));
  files.PutBytes("/h", CallFileBytes(calls));
  OpenResult opened = files.Open("/h", OpenMode::kRead);
  ASSERT_TRUE(opened.file);
  struct Case {
    int month, day;
    std::optional<std::int32_t> record;
  };
  const Case cases[] = {{2, 28, 0}, {3, 1, 0}, {3, 2, 2}, {3, 3, 2},
                        {3, 4, 5},  {3, 7, 5}, {3, 8, std::nullopt}};
  for (const Case& c : cases) {
    const FoundRecord found =
        FirstCallFromDay(*opened.file, 5, PackDateTime(1993, c.month, c.day, 0, 0, 0));
    EXPECT_FALSE(found.failed);
    EXPECT_EQ(found.record, c.record) << c.month << "." << c.day;
  }
  EXPECT_EQ(FirstCallFromDay(*opened.file, -1, PackDateTime(1993, 3, 1, 0, 0, 0)).record,
            std::nullopt);
}

// Matches at 2, 5 and 9 of 12: forward and backward from every kind of
// place, going round at the ends.
TEST(FindCallTest, NextAndPreviousGoRound) {
  FakeFileSystem files;
  files.PutBytes("/h", CallFileBytes(NumberedCalls(12)));
  OpenResult opened = files.Open("/h", OpenMode::kRead);
  ASSERT_TRUE(opened.file);
  const auto matches = [](const CallRecord& record) {
    return record.node == 2 || record.node == 5 || record.node == 9;
  };
  struct Case {
    std::int32_t from;
    bool forward;
    std::int32_t found;
  };
  const Case cases[] = {{0, true, 2},  {2, true, 5},   {9, true, 2},  {11, true, 2},
                        {0, false, 9}, {5, false, 2},  {6, false, 5}, {2, false, 9},
                        {11, false, 9}};
  for (const Case& c : cases)
    EXPECT_EQ(FindCall(*opened.file, 11, c.from, c.forward, matches).record, c.found)
        << c.from << (c.forward ? " forward" : " backward");
  const auto only = [](const CallRecord& record) { return record.node == 5; };
  EXPECT_EQ(FindCall(*opened.file, 11, 5, true, only).record, 5);
  EXPECT_EQ(FindCall(*opened.file, 11, 5, false, only).record, 5);
  const auto none = [](const CallRecord&) { return false; };
  EXPECT_EQ(FindCall(*opened.file, 11, 5, true, none).record, std::nullopt);
}

class ViewerFindTest : public ViewerFixture {};

// "d" asks for a day and moves the highlight to its first call; a day
// after the last call, or a text that is no day, says so and stays.
TEST_F(ViewerFindTest, DGoesToTheFirstCallOfADay) {
  // NumberedCalls: a call a minute from 1.3.93 10:00, 1440 a day.
  PutCalls(kOutbound, NumberedCalls(3000));
  const std::vector<KeyPress> keys =
      std::vector<KeyPress>{kHomeKey, CharacterKey('d')} + Typed("02.03.93") +
      std::vector<KeyPress>{kEnterKey, CharacterKey('d')} + Typed("1993-03-09") +
      std::vector<KeyPress>{kEnterKey, CharacterKey('d')} + Typed("3.3.x") +
      std::vector<KeyPress>{kEnterKey, kDownKey};
  RunViewer(keys);
  EXPECT_EQ(KeyLine(Shown(2)), " Go to day (dd.mm.yy, yyyy-mm-dd, today):");
  const CellScreen& second = Shown(11);
  EXPECT_NE(KeyLine(second).find("record 1441 of 3000"), std::string::npos) << KeyLine(second);
  EXPECT_EQ(NodeOnRow(second, HighlightedRows(second).at(0)), 1440);
  EXPECT_NE(ListRow(second, HighlightedRows(second).at(0)).find("02.03.93 10:00"),
            std::string::npos);
  EXPECT_EQ(KeyLine(Shown(23)), " No call on or after 1993-03-09");
  EXPECT_EQ(KeyLine(Shown(30)), " Not a day: 3.3.x");
  EXPECT_NE(KeyLine(LastShown()).find("record 1442 of 3000"), std::string::npos);
}

// "/" with a name finds it in the system's or the sysop's name of the
// nodelist, upper and lower case alike, and shows what it found; "N" goes
// backward.
TEST_F(ViewerFindTest, SlashFindsANameAndNGoesBackward) {
  std::vector<CallRecord> calls = NumberedCalls(60);
  for (CallRecord& call : calls) call.node = static_cast<std::int16_t>(100 + call.node);
  for (int n : {10, 30}) calls[static_cast<std::size_t>(n)].node = 5;   // Joes_BBS, Joe_Sysop
  for (int n : {20, 40}) calls[static_cast<std::size_t>(n)].node = 6;   // Beuel_Box, Bea_Beuel
  PutCalls(kOutbound, calls);
  const std::vector<KeyPress> keys =
      std::vector<KeyPress>{kHomeKey, CharacterKey('/')} + Typed("beuel") +
      std::vector<KeyPress>{kEnterKey, CharacterKey('n'), CharacterKey('n'), CharacterKey('N'),
                            CharacterKey('/')} +
      Repeat(kBackspaceKey, 5) + Typed("JOE S") +
      std::vector<KeyPress>{kEnterKey, CharacterKey('N'), CharacterKey('N'), kDownKey};
  RunViewer(keys);
  // The call highlighted: its time, 10:00 and its number of minutes.
  const auto at = [this](std::size_t shown) {
    const CellScreen& cells = Shown(shown);
    return ListRow(cells, HighlightedRows(cells).at(0)).substr(12, 5);
  };
  EXPECT_EQ(KeyLine(Shown(8)), " Found 2:240/6.0 Beuel Box, Bea Beuel");
  EXPECT_EQ(at(8), "10:20");
  // n: 40, then round to 20; N: back round to 40.
  EXPECT_EQ(at(9), "10:40");
  EXPECT_EQ(at(10), "10:20");
  EXPECT_EQ(at(11), "10:40");
  EXPECT_EQ(KeyLine(Shown(12)), " Find address or name: beuel");
  // "JOE S" forward from 40 is 10 (round), N goes back round to 30, then 10.
  EXPECT_EQ(KeyLine(Shown(23)), " Found 2:240/5.0 Joes Bbs, Joe Sysop");
  EXPECT_EQ(at(23), "10:10");
  EXPECT_EQ(at(24), "10:30");
  EXPECT_EQ(at(25), "10:10");
  EXPECT_NE(KeyLine(LastShown()).find("record 12 of 60"), std::string::npos) << KeyLine(LastShown());
}

// A node the nodelist lacks is found by what it said of itself in its
// sessions (REMOTES.VAM); the nodelist's entry comes first where it has one.
TEST_F(ViewerFindTest, SlashFindsTheRemotesOwnWordsWhereTheNodelistHasNone) {
  std::vector<CallRecord> calls = NumberedCalls(30);
  for (CallRecord& call : calls) call.node = static_cast<std::int16_t>(100 + call.node);
  calls[12].net = 999;
  calls[12].node = 1;
  calls[20].node = 5;  // Joes_BBS in the nodelist
  PutCalls(kOutbound, calls);
  RemoteSystems remotes;
  remotes.Put({2, 999, 1, 0}, {"Moon Base", "Ann Other", "Mare Tranquillitatis"});
  remotes.Put({2, 240, 5, 0}, {"Moon Shadow", "Not Joe", "Elsewhere"});
  files_.PutBytes("/bink/REMOTES.VAM", EncodeRemoteSystems(remotes));
  const std::vector<KeyPress> keys = std::vector<KeyPress>{CharacterKey('/')} + Typed("moon") +
                                     std::vector<KeyPress>{kEnterKey, CharacterKey('n')};
  RunViewer(keys);
  EXPECT_EQ(KeyLine(Shown(6)), " Found 2:999/1.0 Moon Base, Ann Other");
  EXPECT_EQ(KeyLine(Shown(7)), " Found 2:999/1.0 Moon Base, Ann Other");  // the only one
  // A wide list shows those words in its name columns.
  keys_ = {};
  RunViewerAt(200, 40, {kHomeKey});
  EXPECT_NE(ListRow(Shown(1), 13).find("Moon Base"), std::string::npos) << ListRow(Shown(1), 13);
  EXPECT_NE(ListRow(Shown(1), 13).find("Mare Tranquillitatis"), std::string::npos);
}

}  // namespace
}  // namespace vamo
