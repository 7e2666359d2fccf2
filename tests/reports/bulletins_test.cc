#include "reports/bulletins.h"

#include <gtest/gtest.h>

#include "reports/bulletin_chart.h"
#include "reports/bulletin_options.h"
#include "reports/fixtures.h"
#include "support/call_files.h"
#include "support/fake_os.h"

namespace vamo {
namespace {

using testing::CallEndingAt;
using testing::CallFileBytes;

class BulletinsTest : public ::testing::Test {
 protected:
  // The averages are seconds in an hour of the day, divided by the days covered and by 3600.
  // Outgoing covers ten days, both ends counted: 7200 / 10 = 720 seconds is 20 percent, 36000 / 10
  // = 3600 is 100 and 730 / 10 = 73 is about 2.03. The whole duration counts for the hour in which
  // the call ends.
  BulletinsTest() {
    // Incoming: one call of 1800 seconds ending at 14:20, 50 percent.
    Put("SAVEIN.HIS", {CallEndingAt(1993, 7, 1, 14, 20, 0, 1800)});
    // Outgoing, 1 to 10 July: hour 3 averages exactly 20 percent, hour 22
    // 100 percent, hour 9 just over 2 percent.
    Put("SAVEOUT.HIS", {CallEndingAt(1993, 7, 1, 3, 10, 0, 7200),
                        CallEndingAt(1993, 7, 4, 9, 0, 0, 730),
                        CallEndingAt(1993, 7, 10, 22, 0, 0, 36000)});
  }

  void Put(const std::string& name, const std::vector<CallRecord>& records) {
    fake_.files.PutBytes("/bink/" + name, CallFileBytes(records));
  }

  BulletinOutcome Bulletins(std::vector<std::string> arguments, std::string taskText = "") {
    arguments.insert(arguments.begin(), "BULLETIN");
    return WriteBulletins(fake_.os, "/bink", HistoryFileNames(taskText), KeptFiles{{"/bink"}, {}},
                          taskText, arguments);
  }

  testing::FakeOs fake_;
};

TEST_F(BulletinsTest, ChartsMatchTheirFixtures) {
  const BulletinOutcome outcome = Bulletins({});
  EXPECT_TRUE(outcome.allWritten);
  EXPECT_FALSE(outcome.end);
  EXPECT_EQ(fake_.console.text, "Files will be written in ./\n");
  testing::ExpectFixture(fake_.files.Text("./MAILI.ASC"), "MAILI.ASC");
  testing::ExpectFixture(fake_.files.Text("./MAILI.ANS"), "MAILI.ANS");
  testing::ExpectFixture(fake_.files.Text("./MAILO.ASC"), "MAILO.ASC");
  testing::ExpectFixture(fake_.files.Text("./MAILO.ANS"), "MAILO.ANS");
}

// The empty history takes the place of the one from the constructor. A history without records is
// still charted, unlike one that is missing, and the dates in its heading stay blank.
TEST_F(BulletinsTest, EmptyHistoryHasNoDatesAndNoFilledCell) {
  Put("SAVEIN.HIS", {});
  EXPECT_TRUE(Bulletins({}).allWritten);
  const std::string text = fake_.files.Text("./MAILI.ASC");
  EXPECT_TRUE(text.starts_with(" %  Average incoming mailusage     begin :  end :  \r\n")) << text;
  EXPECT_EQ(text.find('#'), std::string::npos) << text;
}

// A separator is added only where the directory does not end in one, and a backslash counts as
// one. A bare /D means the root, the last of several /D options wins, and the screen shows the
// directory as typed.
TEST_F(BulletinsTest, OutputDirectoryAndExtensions) {
  struct Case {
    std::vector<std::string> arguments;
    std::string taskText;
    std::string screen;
    std::string firstFile;  // where the incoming plain chart lands
  } const cases[] = {
      {{"/D"}, "", "Files will be written in /\n", "/MAILI.ASC"},
      {{"/Dc:\\bbs"}, "", "Files will be written in c:\\bbs/\n", "c:/bbs/MAILI.ASC"},
      {{"/dc:\\bbs\\"}, "", "Files will be written in c:\\bbs\\\n", "c:/bbs/MAILI.ASC"},
      {{"/D/srv/bbs", "/D/srv/bbs2/"}, "", "Files will be written in /srv/bbs2/\n",
       "/srv/bbs2/MAILI.ASC"},
      {{"/opus"}, "", "Files will be written in ./\nusing OPUS extensions\n", "./MAILI.BBS"},
      // The task text is used as it stands, "0" too.
      {{}, "0", "Files will be written in ./\n", "./MAILI0.ASC"},
  };
  for (const Case& c : cases) {
    // All cases share one fixture, so files and screen text of the case before must go, or Has
    // could find an old chart.
    fake_.files.files.clear();
    fake_.console.text.clear();
    // The task text is part of the history names too, so each case needs its histories stored
    // under its own names.
    const std::string history = HistoryFileNames(c.taskText).inbound;
    Put(history, {CallEndingAt(1993, 7, 1, 14, 20, 0, 1800)});
    Put(HistoryFileNames(c.taskText).outbound, {});
    EXPECT_TRUE(Bulletins(c.arguments, c.taskText).allWritten) << c.firstFile;
    EXPECT_EQ(fake_.console.text, c.screen);
    EXPECT_TRUE(fake_.files.Has(c.firstFile)) << c.firstFile;
  }
}

TEST(BulletinFileNamesTest, InTheirOrder) {
  const BulletinNames plain = BulletinFileNames("", false);
  EXPECT_EQ(plain.incomingPlain, "MAILI.ASC");
  EXPECT_EQ(plain.incomingAnsi, "MAILI.ANS");
  EXPECT_EQ(plain.outgoingPlain, "MAILO.ASC");
  EXPECT_EQ(plain.outgoingAnsi, "MAILO.ANS");
  const BulletinNames opus = BulletinFileNames("3", true);
  EXPECT_EQ(opus.incomingPlain, "MAILI3.BBS");
  EXPECT_EQ(opus.incomingAnsi, "MAILI3.GBS");
  EXPECT_EQ(opus.outgoingPlain, "MAILO3.BBS");
  EXPECT_EQ(opus.outgoingAnsi, "MAILO3.GBS");
}

// The directory is cut to 79 characters before the separator is added, giving 80 in all. Cutting
// afterwards would lose the separator and run the file name into the directory.
TEST(BulletinOptionsTest, LongDirectoryKeepsItsSeparator) {
  const BulletinOptions options = ReadBulletinOptions({"/D" + std::string(100, 'x')});
  EXPECT_EQ(options.outputDirectory, std::string(79, 'x') + "/");
}

// A missing outgoing history, or one there but unreadable (said with the
// reason, not as missing), ends the run after the incoming charts.
TEST_F(BulletinsTest, MissingOutgoingHistoryEndsAfterTheIncomingCharts) {
  enum Fault { kMissing, kUnopenable, kFailingRead };
  const struct {
    Fault fault;
    std::string line;
  } cases[] = {{kMissing, "Can't find SAVEOUT.HIS\n"},
               {kUnopenable, "Can't read SAVEOUT.HIS: Permission denied\n"},
               {kFailingRead, "Can't read SAVEOUT.HIS: Input/output error\n"}};
  const auto files = fake_.files.files;
  for (const auto& c : cases) {
    fake_.files.files = files;
    fake_.files.unopenable.clear();
    fake_.console = {};
    switch (c.fault) {
      case kMissing: fake_.files.files.erase("/bink/SAVEOUT.HIS"); break;
      case kUnopenable: fake_.files.unopenable.insert("/bink/SAVEOUT.HIS"); break;
      case kFailingRead: fake_.files.failingReadsFrom["/bink/SAVEOUT.HIS"] = 29; break;
    }
    const BulletinOutcome outcome = Bulletins({});
    ASSERT_TRUE(outcome.end);
    EXPECT_EQ(outcome.end->exitCode, 255);
    EXPECT_EQ(fake_.console.text, "Files will be written in ./\n" + c.line);
    EXPECT_TRUE(fake_.files.Has("./MAILI.ASC"));
    EXPECT_TRUE(fake_.files.Has("./MAILI.ANS"));
    EXPECT_FALSE(fake_.files.Has("./MAILO.ASC"));
    EXPECT_FALSE(fake_.files.Has("./MAILO.ANS"));
  }
}

// A chart that cannot be created clears allWritten but leaves end empty: the run goes on to the
// remaining charts.
TEST_F(BulletinsTest, ChartThatCannotBeCreatedIsSaidAndTheOthersAreWritten) {
  fake_.files.unopenable.insert("./MAILI.ANS");
  const BulletinOutcome outcome = Bulletins({});
  EXPECT_FALSE(outcome.allWritten);
  EXPECT_FALSE(outcome.end);
  EXPECT_EQ(fake_.console.text,
            "Files will be written in ./\nCan't create ./MAILI.ANS: Permission denied\n");
  EXPECT_TRUE(fake_.files.Has("./MAILI.ASC"));
  EXPECT_TRUE(fake_.files.Has("./MAILO.ANS"));
}

// The highest row whose cell is filled for the hour, 0 when none is.
int TopFilledRow(std::uint32_t secondsPerDay, TrafficDirection direction) {
  HourlyUsage usage;
  usage.secondsPerDay[5] = secondsPerDay;
  const std::vector<std::string> lines = PlainChartLines(usage, direction);
  for (std::size_t row = 1; row <= 19; ++row)
    if (lines[row].substr(3 + 5 * 3, 3) == " ##") return std::stoi(lines[row].substr(0, 2));
  return 0;
}

// A percentage is seconds / 3600, compared without rounding: 109 seconds is 3.03 percent and fills
// row 3, while 108 is exactly 3 and does not. Cutting to whole percents first would lose the cells
// for 109 and 721.
TEST(BulletinChartTest, CellFilledWhenPercentageIsAboveTheRow) {
  struct Case {
    std::uint32_t secondsPerDay;
    TrafficDirection direction;
    int topFilledRow;
  } const cases[] = {
      {1800, TrafficDirection::kIncoming, 48},   // 50 percent
      {7200, TrafficDirection::kIncoming, 57},   // 200 percent: the whole column
      {2052, TrafficDirection::kIncoming, 54},   // exactly 57 percent: equal is not filled
      {108, TrafficDirection::kIncoming, 0},     // exactly 3 percent
      {109, TrafficDirection::kIncoming, 3},
      {720, TrafficDirection::kOutgoing, 19},    // exactly 20 percent
      {721, TrafficDirection::kOutgoing, 20},
      {72, TrafficDirection::kOutgoing, 0},      // exactly 2 percent
      {0, TrafficDirection::kOutgoing, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TopFilledRow(c.secondsPerDay, c.direction), c.topFilledRow) << c.secondsPerDay;
}

TEST(BulletinChartTest, RowsAreOfFixedWidth) {
  const std::vector<std::string> lines = PlainChartLines(HourlyUsage{}, TrafficDirection::kOutgoing);
  ASSERT_EQ(lines.size(), 22u);
  // The label and 24 hours take 3 + 24 * 3 = 75 characters, the width of the last line; the lines
  // checked here have one more.
  for (std::size_t row = 1; row <= 20; ++row) EXPECT_EQ(lines[row].size(), 76u) << row;
  EXPECT_EQ(lines[21].size(), 75u);
}

}  // namespace
}  // namespace vamo
