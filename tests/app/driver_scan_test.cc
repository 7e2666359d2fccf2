// The scan as one step of a whole run of vamop.

#include <gtest/gtest.h>

#include "app/driver.h"
#include "history/call_record.h"
#include "base/packed_date_time.h"
#include "lib/nodelist_compiler.h"
#include "support/fake_os.h"
#include "support/status_log_scan_harness.h"

namespace vamo {
namespace {

using testing::FakeOs;
using testing::LogLine;

class DriverScanTest : public ::testing::Test {
 protected:
  DriverScanTest() {
    fake_.environment.variables["BINKLEY"] = "/bink";
    fake_.files.Put("/bink/VAMO.CFG",
                    "UNITCHARGE 23\nZONE 1 CITY\nLOWCONNECT 600\nHIGHCONNECT 600\n"
                    "END ZONE\nBEGIN PHONETABLE\n49-228 1\nEND\n");
    fake_.files.Put("/bink/BINKLEY.CFG",
                    "NODELIST /bink/nodelist/\nSTATUSLOG /bink/binkley.log\n"
                    "ADDRESS 2:240/100\n");
    fake_.clock.now = {1993, 12, 15, 3, 22, 40, 17, 55};
    nodelist_ = CompileNodelist(
        ParseNodelistText("Zone,2,Europe,Bonn,Ann_Admin,49-228-1,9600\n"
                          "Host,240,Bonn,Bonn,Hank_Host,49-228-2,9600\n"
                          ",5,Fido,Bonn,Fred_Fido,49-228-3,9600\n"
                          ",6,Far,Rome,Rita_Remote,39-6-4,9600\n"),
        2);
    // Paths are taken as written in the mailer configuration.
    fake_.files.Put("/bink/binkley.log",
                    Call("10:00", "2:240/5") + Call("11:00", "2:240/6"));
  }

  static std::string Call(const std::string& time, const std::string& address) {
    return LogLine('+', "15 Dec " + time + ":00", "Dialing " + address) + "\n" +
           LogLine(':', "15 Dec " + time + ":10", "Connect 9600") + "\n" +
           LogLine(':', "15 Dec " + time + ":11", "Remote (" + address + ")") + "\n" +
           LogLine('*', "15 Dec " + time + ":40", "End of connection attempt") + "\n";
  }

  void PutNodelist() {
    fake_.files.PutBytes("/bink/nodelist/NODEX.NDX", nodelist_.index);
    fake_.files.PutBytes("/bink/nodelist/NODEX.DAT", nodelist_.data);
  }

  std::vector<CallRecord> Outbound() const {
    std::vector<CallRecord> records;
    const auto& bytes = fake_.files.Bytes("/bink/SAVEOUT.HIS");
    for (std::size_t at = 0; at + kCallRecordSize <= bytes.size(); at += kCallRecordSize)
      records.push_back(DecodeCallRecord(
          std::span<const std::uint8_t, kCallRecordSize>(bytes.data() + at, kCallRecordSize)));
    return records;
  }

  FakeOs fake_;
  CompiledNodelist nodelist_;
};

TEST_F(DriverScanTest, RunWithoutViewScansAndPricesEveryCall) {
  PutNodelist();
  EXPECT_EQ(RunVamop({"PACK"}, fake_.os), 0) << fake_.console.errors;
  const auto calls = Outbound();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].cost, 23);  // 30 s, one unit of the city zone
  EXPECT_EQ(calls[1].cost, 23);  // not placed by the tariff: one unit, warned
  const std::string& text = fake_.console.text;
  const auto warning = text.find("Can't find entry in Phonetable of VAMO.CFG!\n"
                                 "Please check for 2:240/6.0\n");
  EXPECT_NE(warning, std::string::npos) << text;
  EXPECT_LT(warning, text.find("Thanx using VAMO")) << text;
  EXPECT_EQ(fake_.files.StampOf("/bink/SAVEOUT.HIS"),
            PackDateTime(1993, 12, 15, 11, 0, 40));
}

// After the scan one line tells what it took, also when it took nothing.
TEST_F(DriverScanTest, ScanSaysWhatItAdded) {
  PutNodelist();
  // An inbound call on the next day, after the two outbound calls.
  fake_.files.Put("/bink/binkley.log",
                  Call("10:00", "2:240/5") + Call("11:00", "2:240/6") +
                      LogLine('#', "16 Dec 00:10:00", "Ring") + "\n" +
                      LogLine(':', "16 Dec 00:10:05", "Connect 9600") + "\n" +
                      LogLine(':', "16 Dec 00:10:06", "Remote (2:240/5)") + "\n" +
                      LogLine('*', "16 Dec 00:10:30", "End of connection attempt") + "\n");
  fake_.clock.now.day = 16;
  ASSERT_EQ(RunVamop({"PACK"}, fake_.os), 0);
  const std::string first = "Scanned 12 new log lines: 2 outbound and 1 inbound calls over 2 days\n";
  const std::string& text = fake_.console.text;
  EXPECT_NE(text.find(first), std::string::npos) << text;
  EXPECT_LT(text.find(first), text.find("Thanx using VAMO")) << text;
  EXPECT_EQ(fake_.console.errors.find("Scanned"), std::string::npos);

  fake_.console = {};
  ASSERT_EQ(RunVamop({"PACK"}, fake_.os), 0);
  EXPECT_NE(fake_.console.text.find(
                "Scanned 0 new log lines: 0 outbound and 0 inbound calls over 0 days\n"),
            std::string::npos)
      << fake_.console.text;
}

TEST(ScanCountsLineTest, CountsGroupedInThousandsAndOneInTheSingular) {
  struct Case {
    ScanCounts counts;
    const char* line;
  };
  const Case cases[] = {
      {{true, 1234, 12, 7, 3}, "Scanned 1.234 new log lines: 12 outbound and 7 inbound calls over 3 days"},
      {{true, 1, 0, 0, 1}, "Scanned 1 new log line: 0 outbound and 0 inbound calls over 1 day"},
      {{true, 1234567, 1000, 999, 365},
       "Scanned 1.234.567 new log lines: 1.000 outbound and 999 inbound calls over 365 days"},
  };
  for (const Case& c : cases) EXPECT_EQ(ScanCountsLine(c.counts), c.line);
}

TEST_F(DriverScanTest, ViewDoesNotScan) {
  PutNodelist();
  EXPECT_EQ(RunVamop({"VIEW", "PACK"}, fake_.os), 0);
  EXPECT_FALSE(fake_.files.Has("/bink/SAVEOUT.HIS"));
}

TEST_F(DriverScanTest, MissingLogEndsTheRunWithExitCodeOne) {
  PutNodelist();
  fake_.files.files.erase("/bink/binkley.log");
  EXPECT_EQ(RunVamop({"PACK"}, fake_.os), 1);
  EXPECT_NE(fake_.console.text.find("Can't find/open /bink/binkley.log\n"),
            std::string::npos)
      << fake_.console.text;
  EXPECT_EQ(fake_.console.text.find("Thanx using VAMO"), std::string::npos);
}

// A nodelist index that cannot be read stops the run before the scan, as a
// missing one does: no call is recorded without its price, and the error is
// said under --quiet too.
TEST_F(DriverScanTest, BrokenNodelistIndexEndsTheRunBeforeTheScan) {
  // The root block number points far behind the end of the index.
  nodelist_.index[2] = 0xFF;
  nodelist_.index[3] = 0x7F;
  PutNodelist();
  EXPECT_EQ(RunVamop({"PACK", "--quiet"}, fake_.os), 1);
  EXPECT_NE(fake_.console.errors.find("NODEX.NDX: damaged or cut short\n"), std::string::npos)
      << fake_.console.errors;
  EXPECT_FALSE(fake_.files.Has("/bink/SAVEOUT.HIS"));
  EXPECT_FALSE(fake_.files.Has("/bink/TRANSFER.HIS"));
}

}  // namespace
}  // namespace vamo

namespace vamo {
namespace {

// A day file that cannot be opened (a directory of that name) stops the
// scan, which says so; the reports that read only the call files still run
// on the history as it was, and the run ends with the scan's exit code.
TEST_F(DriverScanTest, AnUnusableDayFileIsSaidAndTheReportsStillRun) {
  PutNodelist();
  ASSERT_EQ(RunVamop({"PACK"}, fake_.os), 0);
  const auto calls = fake_.files.files.at("/bink/SAVEOUT.HIS");
  fake_.files.unopenable.insert("/bink/TRANSFER.HIS");
  fake_.files.Put("/BINK/BINKLEY.LOG",
                  Call("10:00", "2:240/5") + Call("11:00", "2:240/6") + Call("12:00", "2:240/5"));
  fake_.console = {};
  EXPECT_EQ(RunVamop({"PACK", "SUMMARY"}, fake_.os), 1);
  EXPECT_NE(fake_.console.errors.find("Can't open or create /bink/TRANSFER.HIS: Permission denied\n"), std::string::npos)
      << fake_.console.errors;
  EXPECT_TRUE(fake_.files.Has("SUMMARY.REP"));
  EXPECT_EQ(fake_.files.files.at("/bink/SAVEOUT.HIS"), calls) << "the history as it was";
}

// Another run holding the history's lock ends this one before the scan,
// and nothing after it runs: it gave up having changed nothing.
TEST_F(DriverScanTest, AnotherRunHoldingTheLockEndsTheRunAtOnce) {
  PutNodelist();
  fake_.files.lockedElsewhere.insert("/bink/VAMOLOCK.VAM");
  EXPECT_EQ(RunVamop({"PACK", "SUMMARY"}, fake_.os), 1);
  EXPECT_FALSE(fake_.files.Has("/bink/SAVEOUT.HIS"));
  EXPECT_FALSE(fake_.files.Has("SUMMARY.REP"));
  EXPECT_NE(fake_.console.errors.find(
                "The history in /bink is being updated by another vamop; given up after 60 "
                "seconds, nothing changed\n"),
            std::string::npos);
}

}  // namespace
}  // namespace vamo
