/*
 * Stores call records as history files in a fake file system, runs WriteSummaryReport over them
 * and checks the report text, the result and the console lines. Whole layouts are compared with
 * stored fixtures, single figures by searching the text. Histories and injected faults must be in
 * place before the report is made, since it reads them during that one call.
 */
#include "reports/summary_report.h"

#include <gtest/gtest.h>

#include "reports/fixtures.h"
#include "support/call_files.h"
#include "support/fake_os.h"

namespace vamo {
namespace {

using testing::CallEndingAt;
using testing::CallFileBytes;

// Calls end at noon in 1993, so a test varies the date and the figures only; fields not set here
// stay as CallEndingAt leaves them.
CallRecord Call(int month, int day, std::uint16_t seconds, std::int32_t received,
                std::int32_t sent, std::uint16_t cost) {
  CallRecord record = CallEndingAt(1993, month, day, 12, 0, 0, seconds);
  record.bytesReceived = received;
  record.bytesSent = sent;
  record.cost = cost;
  return record;
}

class SummaryReportTest : public ::testing::Test {
 protected:
  void Put(const std::string& name, const std::vector<CallRecord>& records) {
    fake_.files.PutBytes("/bink/" + name, CallFileBytes(records));
  }
  // The success check is not fatal, so the text is returned even when it fails. Tests that expect
  // a refusal call WriteSummaryReport themselves.
  std::string Summary() {
    EXPECT_TRUE(WriteSummaryReport(fake_.os, "/bink", HistoryFileNames(""), KeptFiles{{"/bink"}, {}}));
    return fake_.files.Text("SUMMARY.REP");
  }

  // GoogleTest builds a new fixture object for each test, so files, faults and console text never
  // carry over.
  testing::FakeOs fake_;
};

TEST_F(SummaryReportTest, OneRecordAndAMissingFile) {
  // One record: one day, and every average equals its total. No incoming
  // file: the block has no dates.
  Put("SAVEOUT.HIS", {Call(7, 1, 754, 123456, 7890, 321)});
  testing::ExpectFixture(Summary(), "summary_one_record.rep");
  // Comparing the whole console text also proves that a missing history is passed over without an
  // error line.
  EXPECT_EQ(fake_.console.text, "Creating summary report.. please wait!\n");
}

TEST_F(SummaryReportTest, SpansAndAverages) {
  // Outgoing: 45 calls from 1 to 10 July, 4.5 a day, costs past 65535.
  std::vector<CallRecord> outgoing;
  // Integer division spreads the dates: i = 0 gives day 1 and i = 44 gives 1 + 9 = 10. The costs
  // add up to 45 * 2000 = 90000.
  for (int i = 0; i < 45; ++i)
    outgoing.push_back(Call(7, 1 + i * 9 / 44, 300 + i, 100000 + i, 5000, 2000));
  Put("SAVEOUT.HIS", outgoing);
  // Incoming: 1 to 30 July, 100 seconds over 3 calls.
  Put("SAVEIN.HIS", {Call(7, 1, 33, 1, 2, 3), Call(7, 20, 33, 1, 2, 3), Call(7, 30, 34, 1, 2, 3)});
  testing::ExpectFixture(Summary(), "summary_spans.rep");
}

TEST_F(SummaryReportTest, EmptyFileAndBackwardSpan) {
  Put("SAVEOUT.HIS", {});
  // The last record dated before the first: counted as one day.
  Put("SAVEIN.HIS", {Call(7, 3, 60, 10, 10, 10), Call(7, 1, 60, 10, 10, 10)});
  const std::string text = Summary();
  EXPECT_NE(text.find("\r\n\r\nReport from :\r\n\r\n no activities ! \r\n\r\n\r\n\r\n\r\n"
                      "Summary of incoming traffic \r\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("Report from : 7/3/1993 to: 7/1/1993    Days : 1\r\n"), std::string::npos)
      << text;
  EXPECT_NE(text.find("Avarage calls per day   :    2.0\r\n"), std::string::npos) << text;
  // Total, average and per-day time: 2 * 60 seconds is 0:02:00, halved per call, and whole again
  // for the single day.
  EXPECT_NE(text.find("Connecttime       :        0:02:00       0:01:00       0:02:00\r\n"),
            std::string::npos)
      << text;
}

TEST_F(SummaryReportTest, CallsPerDayRoundHalvesUp) {
  // 2 calls over 8 days are 0.25 a day, shown as 0.3.
  Put("SAVEOUT.HIS", {Call(7, 1, 60, 1, 1, 1), Call(7, 4, 60, 1, 1, 1)});
  // An empty incoming history prints no averages, so the searches below can match the outgoing
  // block only.
  Put("SAVEIN.HIS", {});
  // Both end dates count: 1 to 4 July is 4 days, and 2 / 4 = 0.5.
  EXPECT_NE(Summary().find("Avarage calls per day   :    0.5\r\n"), std::string::npos);
  Put("SAVEOUT.HIS", {Call(7, 1, 60, 1, 1, 1), Call(7, 8, 60, 1, 1, 1)});
  EXPECT_NE(Summary().find("Avarage calls per day   :    0.3\r\n"), std::string::npos);
}

// Summary() still expects success here: a history that can't be read costs a console line, not the
// report.
TEST_F(SummaryReportTest, AHistoryThatFailsToReadIsSaidWithItsReason) {
  Put("SAVEOUT.HIS", {Call(7, 1, 60, 1, 1, 1), Call(7, 2, 60, 1, 1, 1)});
  fake_.files.failingReadsFrom["/bink/SAVEOUT.HIS"] = 29;
  Summary();
  EXPECT_EQ(fake_.console.text,
            "Creating summary report.. please wait!\n"
            "Can't read /bink/SAVEOUT.HIS: Input/output error\n");
}

TEST_F(SummaryReportTest, FileThatCannotBeCreatedIsSaid) {
  Put("SAVEOUT.HIS", {Call(7, 1, 60, 1, 1, 1)});
  fake_.files.unopenable.insert("SUMMARY.REP");
  EXPECT_FALSE(WriteSummaryReport(fake_.os, "/bink", HistoryFileNames(""), KeptFiles{{"/bink"}, {}}));
  EXPECT_EQ(fake_.console.text,
            "Creating summary report.. please wait!\n"
            "Can't create SUMMARY.REP: Permission denied\n");
  EXPECT_FALSE(fake_.files.Has("SUMMARY.REP"));
}

TEST_F(SummaryReportTest, WriteThatFailsIsSaid) {
  Put("SAVEOUT.HIS", {Call(7, 1, 60, 1, 1, 1)});
  fake_.files.failingWrites.insert("SUMMARY.REP");
  EXPECT_FALSE(WriteSummaryReport(fake_.os, "/bink", HistoryFileNames(""), KeptFiles{{"/bink"}, {}}));
  EXPECT_EQ(fake_.console.text,
            "Creating summary report.. please wait!\n"
            "Can't write SUMMARY.REP: write error\n");
}

}  // namespace
}  // namespace vamo
