#include "reports/traffic_report.h"

#include <gtest/gtest.h>

#include "frame/node_address.h"
#include "reports/fixtures.h"
#include "support/call_files.h"
#include "support/fake_os.h"

namespace vamo {
namespace {

using testing::CallFileBytes;

CallRecord Call(int year, int month, int day, int hour, int minute, int second,
                NodeAddress from, std::uint16_t seconds, std::int32_t received,
                std::int32_t sent, std::uint16_t cost) {
  CallRecord record = testing::CallEndingAt(year, month, day, hour, minute, second, seconds);
  record.zone = static_cast<std::int16_t>(from.zone);
  record.net = static_cast<std::int16_t>(from.net);
  record.node = static_cast<std::int16_t>(from.node);
  record.point = static_cast<std::int16_t>(from.point);
  record.bytesReceived = received;
  record.bytesSent = sent;
  record.cost = cost;
  return record;
}

// February 1993 is the default period of a report made in March 1993; the
// history has calls on both limits, calls of neighbouring addresses, a
// transfer that wraps 32 bits and costs beyond 65535 hundredths.
const std::vector<CallRecord> kOutgoing = {
    Call(1993, 1, 31, 12, 0, 0, {2, 240, 5, 0}, 600, 1, 1, 10),          // before
    Call(1993, 2, 1, 0, 0, 0, {2, 240, 5, 0}, 600, 1, 1, 10),            // on the start
    Call(1993, 2, 1, 0, 0, 2, {2, 240, 5, 1}, 65, 1000, 234567, 123),    // two seconds later
    Call(1993, 2, 10, 14, 5, 0, {2, 240, 51, 0}, 3725, 12345678, 1, 65535),
    Call(1993, 2, 20, 23, 59, 58, {12, 240, 5, 0}, 59, 0, 0, 5),
    Call(1993, 2, 28, 9, 7, 0, {2, 240, 6, 0}, 36000, 2000000000, 2000000000, 65535),
    Call(1993, 3, 1, 0, 0, 0, {2, 240, 5, 0}, 600, 1, 1, 10),            // on the end
};
const std::vector<CallRecord> kIncoming = {
    Call(1992, 12, 24, 9, 30, 0, {2, 240, 5, 0}, 120, 4000, 500, 0),
    Call(1993, 2, 5, 8, 0, 0, {2, 240, 5, 0}, 100, 2048, 1024, 50),
    Call(1993, 2, 6, 8, 0, 0, {2, 2400, 1, 0}, 7, 10, 20, 1),
};

class TrafficReportTest : public ::testing::Test {
 protected:
  TrafficReportTest() {
    fake_.files.PutBytes("/bink/SAVEOUT.HIS", CallFileBytes(kOutgoing));
    fake_.files.PutBytes("/bink/SAVEIN.HIS", CallFileBytes(kIncoming));
  }

  bool Report(std::vector<std::string> arguments, LocalDateTime today = kMarch1993) {
    return WriteTrafficReport(fake_.os, "/bink", HistoryFileNames(""), KeptFiles{{"/bink"}, {}},
                              arguments, today);
  }

  static constexpr LocalDateTime kMarch1993{1993, 3, 15, 1, 10, 0, 0, 0};
  testing::FakeOs fake_;
};

TEST_F(TrafficReportTest, FilesMatchTheirFixtures) {
  struct Case {
    std::vector<std::string> arguments;
    LocalDateTime today;
    std::string written;  // the file the report is expected to write
    std::string fixture;
  } const cases[] = {
      // Every call of the period, without the target's header lines.
      {{"REPORT"}, kMarch1993, "ALLNODES.REP", "report_alone.rep"},
      // The transfer of a call that passes 32 bits wraps in its detail line.
      {{"REPORT", ":", "-D"}, kMarch1993, "ALLNODES.REP", "report_all_nodes.rep"},
      // The node, its points and every address holding the text; details
      // show the call two seconds after the start and no call on a limit.
      {{"REPORT", "2:240/5", "-D"}, kMarch1993, "2_240_5.REP", "report_substring.rep"},
      // -D as the second parameter is the target and the details switch.
      {{"REPORT", "-D"}, kMarch1993, "-D.REP", "report_d_target.rep"},
      {{"REPORT", ":", "-I", "-O"}, kMarch1993, "ALLNODES.REP", "report_header_only.rep"},
      // Made in January: December of the year before.
      {{"REPORT", "2:240/5.0", "-d"}, {1993, 1, 10, 0, 9, 0, 0, 0}, "2_240_5_0.REP",
       "report_january.rep"},
      {{"REPORT", ":", "-P0", "-Fmy.txt"}, kMarch1993, "my.txt", "report_period_zero.rep"},
  };
  for (const Case& c : cases) {
    fake_.files.files.erase(c.written);
    EXPECT_TRUE(Report(c.arguments, c.today)) << c.fixture;
    ASSERT_TRUE(fake_.files.Has(c.written)) << c.fixture;
    testing::ExpectFixture(fake_.files.Text(c.written), c.fixture);
  }
}

TEST_F(TrafficReportTest, ProgressLineShowsTheMatchText) {
  struct Case {
    std::vector<std::string> arguments;
    std::string line;
  } const cases[] = {
      {{"REPORT"}, "VAMO, creating report for :.... wait...\n"},
      {{"report", "2:240/5"}, "VAMO, creating report for 2:240/5.... wait...\n"},
      {{"REPORT", "fido"}, "VAMO, creating report for FIDO.... wait...\n"},
  };
  for (const Case& c : cases) {
    fake_.console.text.clear();
    EXPECT_TRUE(Report(c.arguments));
    EXPECT_EQ(fake_.console.text, c.line);
  }
}

// A history that fails to read part-way is said with the system's words.
TEST_F(TrafficReportTest, AHistoryThatFailsToReadIsSaidWithItsReason) {
  fake_.files.failingReadsFrom["/bink/SAVEIN.HIS"] = 29;
  EXPECT_TRUE(Report({"REPORT", ":", "-I"}));
  EXPECT_NE(fake_.console.text.find("Can't read /bink/SAVEIN.HIS: Input/output error\n"),
            std::string::npos)
      << fake_.console.text;
}

TEST_F(TrafficReportTest, MissingHistoryFileGivesNoActivities) {
  fake_.files.files.erase("/bink/SAVEIN.HIS");
  EXPECT_TRUE(Report({"REPORT", ":", "-I"}));
  EXPECT_EQ(fake_.files.Text("ALLNODES.REP"),
            "\r\nReport generated by VAMO 3.0\r\n\r\n\r\nConnections with : :\r\n\r\n"
            "\r\n\r\nIncoming traffic from : 01.02.93 to : 01.03.93\r\n"
            "\r\n no activities ! \r\n\r\n");
}

TEST_F(TrafficReportTest, TaskNumberNamesTheHistoryFiles) {
  fake_.files.PutBytes("/bink/SAVEO7.HIS", CallFileBytes({kOutgoing[4]}));
  EXPECT_TRUE(WriteTrafficReport(fake_.os, "/bink", HistoryFileNames("7"), KeptFiles{{"/bink"}, {}},
                                 {"REPORT", "12:", "-O"}, kMarch1993));
  EXPECT_NE(fake_.files.Text("12_.REP").find("Records                 :      1\r\n"),
            std::string::npos)
      << fake_.files.Text("12_.REP");
}

// A report file that cannot be made is said with the reason, and no file
// is left behind, not even a temporary one: also for a -F without a name.
TEST_F(TrafficReportTest, ReportFileThatCannotBeCreatedIsSaid) {
  fake_.files.unopenable.insert("ALLNODES.REP");
  const struct {
    std::vector<std::string> arguments;
    std::string error;
  } cases[] = {
      {{"REPORT"}, "Can't create ALLNODES.REP: Permission denied\n"},
      {{"REPORT", ":", "-F"}, "Can't create \"\": No such file or directory\n"},
      {{"REPORT", ":", "-Freports/"}, "Can't create reports/: Is a directory\n"},
  };
  const auto before = fake_.files.files;
  for (const auto& c : cases) {
    fake_.console.text.clear();
    EXPECT_FALSE(Report(c.arguments)) << c.error;
    EXPECT_EQ(fake_.console.text, "VAMO, creating report for :.... wait...\n" + c.error);
    EXPECT_EQ(fake_.files.files.size(), before.size()) << c.error;
  }
}

// A report file named by -F that is one of the history files it reads is
// refused: creating it would empty the history.
TEST_F(TrafficReportTest, ReportOntoAHistoryFileIsRefusedAndTheHistoryKept) {
  const std::vector<std::uint8_t> outgoing = fake_.files.Bytes("/bink/SAVEOUT.HIS");
  const std::vector<std::uint8_t> incoming = fake_.files.Bytes("/bink/SAVEIN.HIS");
  for (const std::string target : {"/bink/SAVEOUT.HIS", "\\bink\\SAVEIN.HIS"}) {
    fake_.console.text.clear();
    EXPECT_FALSE(Report({"REPORT", ":", "-F" + target, "-I"})) << target;
    EXPECT_EQ(fake_.console.text,
              "VAMO, creating report for :.... wait...\nCan't create " + target + ": it is " +
                  JoinPath("/bink", target.substr(6)) + ", a file VAMO reads or keeps\n");
    EXPECT_EQ(fake_.files.Bytes("/bink/SAVEOUT.HIS"), outgoing);
    EXPECT_EQ(fake_.files.Bytes("/bink/SAVEIN.HIS"), incoming);
  }
  EXPECT_TRUE(Report({"REPORT", "-F/bink/OTHER.REP"}));
}

std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = text.find("\r\n", at);
    lines.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

// A detail report of 2,000 calls is many times the writer's buffer: its
// header, every line in file order and the summary all arrive.
TEST_F(TrafficReportTest, DetailReportLargerThanTheWritersBuffer) {
  std::vector<CallRecord> calls;
  for (int i = 0; i < 2000; ++i)
    calls.push_back(Call(1993, 2, 1 + i % 27, 1 + i % 23, i % 60, 2 * (i % 30),
                         {2, 240, static_cast<std::uint16_t>(i % 300), 0},
                         static_cast<std::uint16_t>(60 + i), 1000 + i, 7 * i,
                         static_cast<std::uint16_t>(i)));
  fake_.files.PutBytes("/bink/SAVEOUT.HIS", CallFileBytes(calls));
  ASSERT_TRUE(Report({"REPORT", "2:240/", "-D", "-O"}));
  const std::string text = fake_.files.Text("2_240_.REP");
  ASSERT_GT(text.size(), std::size_t{2} << 16);
  const std::vector<std::string> lines = LinesOf(text);
  const std::vector<std::string> head = {
      "", "Report generated by VAMO 3.0", "", "", "Connections with : 2:240/", "",
      "Outgoing traffic from : 01.02.93 to : 01.03.93", "",
      " Date    Time       Address              Transfer    Hours    Costs  ", ""};
  ASSERT_GT(lines.size(), head.size() + calls.size() + 2);
  for (std::size_t i = 0; i < head.size(); ++i) EXPECT_EQ(lines[i], head[i]) << i;
  for (std::size_t i = 0; i < calls.size(); ++i)
    ASSERT_EQ(lines[head.size() + i], TrafficDetailLine(calls[i])) << i;
  EXPECT_EQ(lines[head.size() + calls.size() + 1], "Records                 :   2000");
}

// The report remembers per address whether it matches; with more addresses
// than it has room for, addresses share a place. Half of 10,000 addresses
// match, each called twice in another order: every matching call counts,
// no other.
TEST_F(TrafficReportTest, AddressesSharingAPlaceInTheMatchMemory) {
  std::vector<CallRecord> calls;
  for (int pass = 0; pass < 2; ++pass) {
    for (int i = 0; i < 5000; ++i) {
      const auto node = static_cast<std::uint16_t>(pass == 0 ? i : 4999 - i);
      calls.push_back(Call(1993, 2, 10, 12, 0, 0, {2, 240, node, 0}, 60, 1, 0, 0));
      calls.push_back(Call(1993, 2, 10, 12, 0, 0, {2, 241, node, 0}, 60, 1000, 0, 0));
    }
  }
  fake_.files.PutBytes("/bink/SAVEOUT.HIS", CallFileBytes(calls));
  ASSERT_TRUE(Report({"REPORT", "2:240/", "-O"}));
  const std::string text = fake_.files.Text("2_240_.REP");
  EXPECT_NE(text.find("Records                 :  10000\r\n"), std::string::npos) << text;
  // Only the 10,000 bytes of the matching calls, none of the others' 1,000 each.
  EXPECT_NE(text.find("Received bytes    :         10.000"), std::string::npos) << text;
}

// A disk that fails at the k-th change (the file made, a block written, the
// new file put in place) leaves the previous report as it was, and says so.
TEST_F(TrafficReportTest, AFailedWriteLeavesThePreviousReport) {
  for (int k = 1; k <= 3; ++k) {
    fake_.files.Put("ALLNODES.REP", "last month's report");
    fake_.files.changes = 0;
    fake_.files.failAtChange = k;
    fake_.console.text.clear();
    EXPECT_FALSE(Report({"REPORT", ":"})) << k;
    EXPECT_EQ(fake_.files.Text("ALLNODES.REP"), "last month's report") << k;
    EXPECT_NE(fake_.console.text.find("Can't "), std::string::npos) << k;
  }
}

TEST(TrafficDetailLineTest, FieldsInTheirWidths) {
  struct Case {
    CallRecord record;
    std::string line;
  } const cases[] = {
      {Call(1993, 2, 1, 0, 0, 2, {2, 240, 5, 1}, 65, 1000, 234567, 123),
       "01.02.93 00:00  2:240/5.1                235.567   0:01:05     1.23"},
      // A long address is cut at 18 characters; the costs move right with a
      // longer connect time.
      {Call(2003, 12, 9, 23, 59, 0, {32767, 32767, 32767, 32767}, 65535, 99999999, 1, 0),
       "09.12.03 23:59  32767:32767/32767.   100.000.000   18:12:15     0.00"},
      // Addresses are shown unsigned.
      {Call(1993, 2, 1, 7, 5, 0, {65535, 1, 2, 3}, 0, -1, 0, 65535),
       "01.02.93 07:05  65535:1/2.3                   -1   0:00:00   655.35"},
  };
  for (const Case& c : cases) EXPECT_EQ(TrafficDetailLine(c.record), c.line);
}

}  // namespace
}  // namespace vamo
