/*
 * Drives the day window of the transfer history with scripted keys and compares the character
 * cells it draws with expected text and colours. A test encodes day records into a fake file and
 * runs the window to its end with a list of keys. It then reads the recorded screens: index 0 is
 * the picture before the first key, index n the one after n keys. The expected figures are worked
 * out from the fixed values that the record helper puts into a day.
 */
#include "screens/today_at_glance.h"

#include <gtest/gtest.h>

#include <utility>

#include "frame/text_format.h"
#include "history/day_record.h"
#include "support/fake_os.h"
#include "support/scripted_keys.h"

namespace vamo {
namespace {

constexpr char kDayFile[] = "/bink/TRANSFER.HIS";

// The inbound count equals the day of the month, so that figure tells which record is on screen.
// The other figures are the same for each day, which makes a sum over n days n times the value
// here.
DayRecord Day(int day, int month = 3) {
  DayRecord record;
  record.day = PackDateTime(1993, month, day, 0, 0, 0);
  record.inboundCalls = static_cast<std::int16_t>(day);
  record.outboundCalls = 3;
  record.humanCallers = 1;
  record.filesSent = 7;
  // Seven digits, so that the figure needs two thousands separators: 1.234.567.
  record.bytesSent = 1234567;
  record.filesReceived = 1500;
  record.bytesReceived = 98765;
  record.connects = 20;
  return record;
}

class TodayAtGlanceTest : public ::testing::Test {
 protected:
  TodayAtGlanceTest() : screen_(keys_) {
    // Dots instead of blanks make the cells outside the window recognisable, both beside its frame
    // and after it has closed.
    for (int row = 0; row < kScreenRows; ++row)
      for (int column = 0; column < kScreenColumns; ++column)
        screen_.cells().at(column, row) = {static_cast<std::uint8_t>('.'), 0x07};
  }

  // Writes the encoded records back to back in the order given. The window opens on the last one,
  // so pass the days oldest first. An empty list still creates the file, which is a different case
  // from a missing one.
  void PutDays(const std::vector<DayRecord>& days) {
    std::vector<std::uint8_t> bytes;
    for (const DayRecord& day : days) {
      const auto encoded = EncodeDayRecord(day);
      bytes.insert(bytes.end(), encoded.begin(), encoded.end());
    }
    files_.PutBytes(kDayFile, std::move(bytes));
  }

  // Replaces the list of keys but neither the recorded screens nor the read position. A test that
  // runs the window more than once must assign a fresh value to keys_ before the next run.
  void Run(std::vector<KeyPress> keys) {
    keys_.keys = std::move(keys);
    ShowTodayAtGlance(screen_, files_, kDayFile);
  }

  // Inner row of the window (inner columns 1 to 45) as code page 437 bytes,
  // trailing blanks removed.
  static std::string Inner(const CellScreen& cells, int row) {
    // The offsets put inner column 1 of inner row 1 at screen column 20, row 5. One byte stands
    // for one column here, so position n of the string is inner column n + 1.
    std::string text;
    for (int column = 1; column <= 45; ++column)
      text += static_cast<char>(cells.at(column + 19, row + 4).character);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
  }
  static std::string InnerAttribute(const CellScreen& cells, int column, int row) {
    return cells.Attributes(column + 19, row + 4, 1);
  }
  // A label from inner column 2 with a value field at inner column 26.
  static std::string Labelled(std::string label, const std::string& value) {
    // One blank and the label fill inner columns 1 to 25, the value ends at column 39. "5" thus
    // becomes 13 blanks and the digit.
    std::string text = " " + label;
    text.resize(25, ' ');
    text += PadLeft(value, 14);
    return text;
  }
  static std::string DateRow(const std::string& weekday, const std::string& date) {
    return "   Weekday : " + weekday + "       Date :  " + date;
  }
  // Gives an empty string when the row ends before the value field, because the trailing blanks
  // are already cut off.
  static std::string FieldOf(const CellScreen& cells, int row) {
    std::string text = Inner(cells, row);
    return text.size() > 25 ? text.substr(25) : std::string();
  }
  // The date starts at inner column 32. On a row without a date the text is shorter than 31
  // characters and substr throws, so use this on a day view that has a day.
  static std::string DateOf(const CellScreen& cells) { return Inner(cells, 2).substr(31); }

  testing::FakeFileSystem files_;
  // Must stay declared before screen_, whose constructor receives it: members are initialised in
  // the order of their declaration.
  testing::ScriptedKeys keys_;
  Screen screen_;
};

TEST_F(TodayAtGlanceTest, OpensOnTheNewestDayWithItsFigures) {
  PutDays({Day(3), Day(4), Day(5)});
  Run({});
  const CellScreen& shown = keys_.shown.at(0);
  // Three blanks and 36 line characters end at column 39, flush with the last digit of the
  // figures.
  const std::string line = " " + std::string("  ") + std::string(36, '\xC4');
  EXPECT_EQ(Inner(shown, 1), "");
  EXPECT_EQ(Inner(shown, 2), DateRow("Fri", "05.03.93"));
  EXPECT_EQ(Inner(shown, 3), "");
  EXPECT_EQ(Inner(shown, 4), Labelled("  Inbound mail calls", "5"));
  EXPECT_EQ(Inner(shown, 5), Labelled("  Outbound mail calls", "3"));
  EXPECT_EQ(Inner(shown, 6), Labelled("  Human callers", "1"));
  EXPECT_EQ(Inner(shown, 7), line);
  EXPECT_EQ(Inner(shown, 8), Labelled("  Files sent", "7"));
  EXPECT_EQ(Inner(shown, 9), Labelled("  Bytes sent", "1.234.567"));
  EXPECT_EQ(Inner(shown, 10), line);
  EXPECT_EQ(Inner(shown, 11), Labelled("  Files received", "1.500"));
  EXPECT_EQ(Inner(shown, 12), Labelled("  Bytes received", "98.765"));
  EXPECT_EQ(Inner(shown, 13), line);
  EXPECT_EQ(Inner(shown, 14), Labelled("  RING's counted", "20"));
  EXPECT_EQ(Inner(shown, 15), "");

  // Frame, title and shadow.
  EXPECT_EQ(shown.RowText(4).substr(19, 3), "╔");
  // This text is UTF-8, where a box character takes three bytes: 19 dots, then the corner and 27
  // bars in columns 19 to 46. The title follows at column 47.
  EXPECT_EQ(shown.RowText(4).substr(0, 19 + 3 * 28), std::string(19, '.') + [] {
    std::string top = "╔";
    for (int i = 0; i < 27; ++i) top += "═";
    return top;
  }());
  std::string title;
  for (int column = 47; column <= 63; ++column) title += static_cast<char>(shown.at(column, 4).character);
  EXPECT_EQ(title, " Today at Glance ");
  EXPECT_EQ(shown.Attributes(47, 4, 1), "71");
  EXPECT_EQ(shown.Attributes(19, 4, 1), "7B");
  EXPECT_EQ(shown.at(65, 20).character, 0xBC);
  EXPECT_EQ(shown.Attributes(66, 5, 2), "0707");
  EXPECT_EQ(shown.Attributes(21, 21, 1), "07");
  // Labels black, weekday and date yellow, figures red.
  EXPECT_EQ(InnerAttribute(shown, 4, 2), "70");
  EXPECT_EQ(InnerAttribute(shown, 14, 2), "7E");
  EXPECT_EQ(InnerAttribute(shown, 39, 2), "7E");
  EXPECT_EQ(InnerAttribute(shown, 4, 4), "70");
  EXPECT_EQ(InnerAttribute(shown, 39, 4), "74");
  EXPECT_EQ(InnerAttribute(shown, 39, 14), "74");
}

TEST_F(TodayAtGlanceTest, KeysStepThroughTheDaysAndStopAtTheEnds) {
  PutDays({Day(3), Day(4), Day(5)});
  // Each key with the date expected after it. Left on the first day and Right on the last leave
  // the day as it is. The capitals M, O, K and G act as Right, End, Left and Home, whose extended
  // DOS key codes have the same values.
  const std::pair<KeyPress, std::string> steps[] = {
      {kLeftKey, "04.03.93"},  {kLeftKey, "03.03.93"},        {kLeftKey, "03.03.93"},
      {kRightKey, "04.03.93"}, {kEndKey, "05.03.93"},         {kRightKey, "05.03.93"},
      {kHomeKey, "03.03.93"},  {CharacterKey('M'), "04.03.93"}, {CharacterKey('O'), "05.03.93"},
      {CharacterKey('K'), "04.03.93"}, {CharacterKey('G'), "03.03.93"},
  };
  std::vector<KeyPress> keys;
  for (const auto& step : steps) keys.push_back(step.first);
  Run(keys);
  // One screen more than there are steps, since the first is drawn before a key is read. The
  // indexing below relies on this count.
  ASSERT_EQ(keys_.shown.size(), std::size(steps) + 1);
  EXPECT_EQ(DateOf(keys_.shown[0]), "05.03.93");
  for (std::size_t i = 0; i < std::size(steps); ++i) {
    EXPECT_EQ(DateOf(keys_.shown[i + 1]), steps[i].second) << "step " << i;
    // The second digit of the date is the inbound count, "04.03.93" giving "4". This holds for
    // days below 10.
    EXPECT_EQ(FieldOf(keys_.shown[i + 1], 4), PadLeft(steps[i].second.substr(1, 1), 14))
        << "step " << i;
  }
}

TEST_F(TodayAtGlanceTest, TotalsOfAllDaysThenBackToTheSameDay) {
  std::vector<DayRecord> days;
  for (int day = 1; day <= 12; ++day) days.push_back(Day(day));
  PutDays(days);
  // Left moves to day 11 first, so that coming back to the day left can be told from opening again
  // on the newest, day 12.
  Run({kLeftKey, AltLetterKey('s'), CharacterKey('x')});
  const CellScreen& totals = keys_.shown.at(2);
  EXPECT_EQ(Inner(totals, 2), "   Summary for the last         12 days");
  EXPECT_EQ(InnerAttribute(totals, 2, 2), "7F");
  EXPECT_EQ(InnerAttribute(totals, 35, 2), "7F");
  EXPECT_EQ(FieldOf(totals, 4), PadLeft("78", 14));  // 1 + 2 + ... + 12
  EXPECT_EQ(FieldOf(totals, 5), PadLeft("36", 14));
  // 12 * 1234567.
  EXPECT_EQ(FieldOf(totals, 9), PadLeft("14.814.804", 14));
  EXPECT_EQ(FieldOf(totals, 11), PadLeft("18.000", 14));
  EXPECT_EQ(FieldOf(totals, 14), PadLeft("240", 14));
  EXPECT_EQ(InnerAttribute(totals, 39, 4), "7A");
  EXPECT_EQ(InnerAttribute(totals, 39, 12), "7A");

  const CellScreen& back = keys_.shown.at(3);
  EXPECT_EQ(back.Text(), keys_.shown.at(1).Text());
  EXPECT_EQ(DateOf(back), "11.03.93");
  EXPECT_EQ(InnerAttribute(back, 2, 2), "70");
  EXPECT_EQ(InnerAttribute(back, 39, 4), "74");
}

TEST_F(TodayAtGlanceTest, AveragesOfOneDayEqualItsFiguresAsWholeNumbers) {
  PutDays({Day(3)});
  // The script ends inside the averages. The key that leaves them is read past its end, and screen
  // 2 is the day view again.
  Run({AltLetterKey('a')});
  const CellScreen& average = keys_.shown.at(1);
  EXPECT_EQ(Inner(average, 2), "   Average for the last          1 days");
  EXPECT_EQ(FieldOf(average, 4), PadLeft("3", 14));
  EXPECT_EQ(FieldOf(average, 9), PadLeft("1.234.567", 14));
  EXPECT_EQ(FieldOf(average, 11), PadLeft("1.500", 14));
  EXPECT_EQ(InnerAttribute(average, 39, 4), "7B");
  EXPECT_EQ(InnerAttribute(average, 2, 2), "7F");
  EXPECT_EQ(DateOf(keys_.shown.at(2)), "03.03.93");
}

TEST_F(TodayAtGlanceTest, AveragesDivideTheSumsByTheDays) {
  DayRecord first = Day(1);
  first.bytesSent = 1000;
  DayRecord second = Day(2);
  second.bytesSent = 2000;
  // Days 1, 2 and 9 leave a gap: the divisor is the number of records, 3, and not the span of nine
  // days.
  DayRecord third = Day(9);
  third.bytesSent = 3001;
  PutDays({first, second, third});
  Run({AltLetterKey('a')});
  EXPECT_EQ(FieldOf(keys_.shown.at(1), 4), PadLeft("4", 14));  // 12 / 3
  // The quotient is 2000.33, shown without its fraction.
  EXPECT_EQ(FieldOf(keys_.shown.at(1), 9), PadLeft("2.000", 14));  // 6001 / 3
}

// The window says why it shows no day, in every view.
TEST_F(TodayAtGlanceTest, MissingOrEmptyDayFileShowsNoFiguresAndNoDays) {
  // First without the file, then with a file of no records; the two differ in the message on row
  // 15.
  for (bool present : {false, true}) {
    files_.files.clear();
    keys_ = {};
    if (present) PutDays({});
    // The four moves give screens 1 to 4, the totals are screen 5, the averages screen 7, and
    // Enter returns to the day view at 6 and 8. Esc then closes the window, so nine screens are
    // recorded.
    Run({kLeftKey, kRightKey, kHomeKey, kEndKey, AltLetterKey('s'), kEnterKey,
         AltLetterKey('a'), kEnterKey, kEscKey});
    ASSERT_EQ(keys_.shown.size(), 9u) << present;
    EXPECT_EQ(keys_.overrun, 0u);
    const CellScreen& day = keys_.shown[0];
    EXPECT_EQ(Inner(day, 2), "   Weekday :           Date :") << present;
    EXPECT_EQ(Inner(day, 4), "   Inbound mail calls") << present;
    EXPECT_EQ(Inner(day, 14), "   RING's counted") << present;
    EXPECT_EQ(Inner(day, 15), present ? "   No day in TRANSFER.HIS yet" : "   Can't find TRANSFER.HIS");
    EXPECT_EQ(Inner(keys_.shown[5], 15), Inner(day, 15));
    for (std::size_t n : {1u, 2u, 3u, 4u}) EXPECT_EQ(keys_.shown[n].Text(), day.Text());
    EXPECT_EQ(Inner(keys_.shown[5], 2), "   Summary for the last          0 days");
    EXPECT_EQ(FieldOf(keys_.shown[5], 4), PadLeft("0", 14));
    EXPECT_EQ(FieldOf(keys_.shown[5], 12), PadLeft("0", 14));
    EXPECT_EQ(keys_.shown[6].Text(), day.Text());
    EXPECT_EQ(Inner(keys_.shown[7], 2), "   Average for the last          0 days");
    // A sum over no days is 0, but an average over no days has no value, so its field stays blank.
    EXPECT_EQ(FieldOf(keys_.shown[7], 4), "");
    EXPECT_EQ(keys_.shown[8].Text(), day.Text());
  }
}

TEST_F(TodayAtGlanceTest, AnyOtherKeyClosesItAndTheScreenBeneathComesBack) {
  PutDays({Day(3), Day(4)});
  const CellScreen before = screen_.cells();
  // The small k closes the window, although the capital K steps a day back.
  for (KeyPress key : {kEscKey, kEnterKey, kUpKey, CharacterKey('k'), AltLetterKey('d')}) {
    keys_ = {};
    Run({key, kLeftKey});
    // Left must remain unread: the first key already ended the window.
    EXPECT_EQ(keys_.next, 1u) << int(key.character);
    EXPECT_EQ(screen_.cells().Text(), before.Text());
    // The text carries no colours, so the attributes are compared separately, row by row.
    for (int row = 0; row < kScreenRows; ++row)
      EXPECT_EQ(screen_.cells().RowAttributes(row), before.RowAttributes(row)) << row;
  }
}

// F1 and ? show the window's keys; the key that closes the help does nothing
// else, and the day shown before stays.
TEST_F(TodayAtGlanceTest, HelpListsTheKeysAndLeavesTheDayAsItWas) {
  PutDays({Day(3), Day(4)});
  // Left goes to day 3 so that a Right acted upon would show as day 4. The first Esc closes the
  // second help, the last one the window.
  Run({kLeftKey, kF1Key, kRightKey, CharacterKey('?'), kEscKey, kEscKey});
  const std::vector<CellScreen>& shown = keys_.shown;
  ASSERT_EQ(shown.size(), 6u);
  const std::string help = shown[2].Text();
  for (const char* key : {"Keys of today at a glance", "Left, Right", "Home, End", "Alt-S",
                          "Alt-A", "F1, ?", "other keys", "back to the history viewer"})
    EXPECT_NE(help.find(key), std::string::npos) << key;
  // Right closed the help and did not step to the next day.
  EXPECT_EQ(shown[3].Text(), shown[1].Text());
  EXPECT_EQ(DateOf(shown[3]), DateOf(shown[1]));
  EXPECT_NE(shown[4].Text().find("Keys of today at a glance"), std::string::npos);
  EXPECT_EQ(shown[5].Text(), shown[1].Text());
  EXPECT_EQ(keys_.overrun, 0u);
}

}  // namespace
}  // namespace vamo
