/*
 * Runs UpdateMailerStatistics against a fake operating system and checks both the bytes left in
 * the schedule file and the text on the console. The update takes the last whole record of the day
 * file, overwrites five 16-bit counters within the first 40 bytes of the schedule and prints the
 * resulting block. An empty return value lets the run go on; a filled one ends it with an exit
 * code. In the failure cases the schedule must stay byte for byte as it was.
 */
#include "mailerstats/mailer_statistics.h"

#include <gtest/gtest.h>

#include <functional>

#include "history/day_record.h"
#include "base/packed_date_time.h"
#include "support/fake_os.h"

namespace vamo {
namespace {

const std::string kDir = "/bink";
const std::string kScd = "/bink/BINKLEY.SCD";
const std::string kDays = "/bink/TRANSFER.HIS";

// A schedule file whose every byte differs, plus a schedule behind the block.
std::vector<std::uint8_t> Schedule() {
  std::vector<std::uint8_t> bytes;
  // Sixty bytes make the 40-byte block plus 20 behind it. The fill runs from 0xA0 to 0xDB, so no
  // filler byte is zero and a stray write shows up when the whole file is compared.
  for (int i = 0; i < 60; ++i) bytes.push_back(static_cast<std::uint8_t>(0xA0 + i));
  bytes[16] = 15, bytes[17] = 0;  // day in month
  bytes[24] = 7, bytes[25] = 0;   // good calls
  bytes[32] = 2, bytes[33] = 0;   // last node 2:2426/1500.0
  // Fields are little-endian: 0x7A, 0x09 is 0x097A = 2426, and 0xDC, 0x05 is 0x05DC = 1500.
  bytes[34] = 0x7A, bytes[35] = 0x09;
  bytes[36] = 0xDC, bytes[37] = 0x05;
  bytes[38] = 0, bytes[39] = 0;
  return bytes;
}

DayRecord Day(int day, std::int16_t in, std::int16_t out, std::int16_t human,
              std::int16_t filesIn, std::int16_t filesOut) {
  DayRecord r;
  r.day = PackDateTime(1993, 12, day, 0, 0, 0);
  r.inboundCalls = in;
  r.outboundCalls = out;
  r.humanCallers = human;
  r.filesReceived = filesIn;
  r.filesSent = filesOut;
  // These two values belong to no field of the expected block or text, so taking the wrong record
  // field would show.
  r.connects = 99;
  r.bytesReceived = 123456;
  return r;
}

class MailerStatisticsTest : public ::testing::Test {
 protected:
  void PutDays(std::initializer_list<DayRecord> days, std::size_t tornTail = 0) {
    std::vector<std::uint8_t> bytes;
    for (const auto& d : days) {
      const auto e = EncodeDayRecord(d);
      bytes.insert(bytes.end(), e.begin(), e.end());
    }
    // The extra 0x55 bytes follow the last encoded record and stand for a record that was only
    // partly written.
    bytes.insert(bytes.end(), tornTail, 0x55);
    fake.files.PutBytes(kDays, bytes);
  }

  MaybeRunEnd Update(const std::string& dayFile = "TRANSFER.HIS") {
    return UpdateMailerStatistics(fake.os, kDir, dayFile);
  }

  testing::FakeOs fake;
};

TEST_F(MailerStatisticsTest, CopiesTheNewestDayAndPrintsTheBlock) {
  // The older day holds 9 in every counter, so reading the first record instead of the last would
  // be noticed.
  PutDays({Day(14, 9, 9, 9, 9, 9), Day(15, 3, 5, 1, 12, 4)});
  fake.files.PutBytes(kScd, Schedule());
  EXPECT_EQ(Update(), std::nullopt);

  // Starting from the full schedule makes the comparison cover what must not change too: the good
  // calls at offset 24, the last node, and the bytes behind the block.
  std::vector<std::uint8_t> expected = Schedule();
  expected[18] = 1, expected[19] = 0;
  expected[20] = 3, expected[21] = 0;
  expected[22] = 5, expected[23] = 0;
  expected[26] = 12, expected[27] = 0;
  expected[28] = 4, expected[29] = 0;
  EXPECT_EQ(fake.files.Bytes(kScd), expected);
  // The text mixes both sources: 1, 3, 5, 12 and 4 come from the day record, while the 7 good
  // calls and the last node come from the schedule.
  EXPECT_EQ(fake.console.text,
            "New Settings now:\n"
            "\n"
            "Day in Month : 15\n"
            "BBS/Mail     : 1/3\n"
            "Calls/Good   : 5/7\n"
            "FilesIn/out  : 12/4\n"
            "Lastnode     : 2:2426/1500.0\n");
}

TEST_F(MailerStatisticsTest, RunningTwiceEqualsRunningOnce) {
  PutDays({Day(15, 3, 5, 1, 12, 4)});
  fake.files.PutBytes(kScd, Schedule());
  Update();
  const auto once = fake.files.Bytes(kScd);
  // The second run reads the block the first one wrote. Counters are replaced, not added up: 3
  // inbound calls stay 3 and do not become 6.
  Update();
  EXPECT_EQ(fake.files.Bytes(kScd), once);
}

TEST_F(MailerStatisticsTest, PrintsNegativeCountersUnsigned) {
  // The 16-bit pattern of -1 is 0xFFFF, printed as 65535, and that of -2 is 0xFFFE, printed as
  // 65534.
  PutDays({Day(15, -1, 0, 0, -2, 0)});
  std::vector<std::uint8_t> scd = Schedule();
  scd[38] = 0xFF, scd[39] = 0xFF;  // a point of -1 in the mailer's own field
  fake.files.PutBytes(kScd, scd);
  Update();
  EXPECT_NE(fake.console.text.find("BBS/Mail     : 0/65535\n"), std::string::npos);
  EXPECT_NE(fake.console.text.find("FilesIn/out  : 65534/0\n"), std::string::npos);
  EXPECT_NE(fake.console.text.find("Lastnode     : 2:2426/1500.65535\n"),
            std::string::npos);
}

TEST_F(MailerStatisticsTest, EmptyDayFileWritesZeros) {
  // This makes a file of zero bytes, which differs from a missing one: the update goes ahead and
  // the run is not ended.
  PutDays({});
  fake.files.PutBytes(kScd, Schedule());
  EXPECT_EQ(Update(), std::nullopt);
  const auto& bytes = fake.files.Bytes(kScd);
  // The schedule had nonzero filler at these offsets, so a zero here proves that the counter was
  // written and not merely skipped.
  for (std::size_t offset : {18u, 20u, 22u, 26u, 28u})
    EXPECT_EQ(bytes[offset] | bytes[offset + 1], 0) << offset;
}

TEST_F(MailerStatisticsTest, TornTailOfTheDayFileIsNotTheNewestDay) {
  PutDays({Day(15, 3, 5, 1, 12, 4)}, 20);
  fake.files.PutBytes(kScd, Schedule());
  Update();
  EXPECT_NE(fake.console.text.find("BBS/Mail     : 1/3\n"), std::string::npos);
}

TEST_F(MailerStatisticsTest, TaskDayFileIsRead) {
  // TRANSFER.HIS is not put down here, so the figures can only come from the file named in the
  // call.
  fake.files.PutBytes(kScd, Schedule());
  const auto e = EncodeDayRecord(Day(15, 3, 5, 1, 12, 4));
  fake.files.PutBytes("/bink/TRANS3.HIS", {e.begin(), e.end()});
  EXPECT_EQ(Update("TRANS3.HIS"), std::nullopt);
  EXPECT_NE(fake.console.text.find("BBS/Mail     : 1/3\n"), std::string::npos);
}

TEST_F(MailerStatisticsTest, MissingDayFileEndsTheRunWithoutTouchingTheSchedule) {
  fake.files.PutBytes(kScd, Schedule());
  // The message names TRANSFER.HIS whichever day file was asked for. The console is cleared each
  // time because both rounds share one fake.
  for (const std::string dayFile : {"TRANSFER.HIS", "TRANS3.HIS"}) {
    fake.console.text.clear();
    const MaybeRunEnd end = Update(dayFile);
    ASSERT_TRUE(end) << dayFile;
    EXPECT_EQ(end->exitCode, 0);
    EXPECT_EQ(fake.console.text, "Can't find TRANSFER.HIS\n") << dayFile;
    EXPECT_EQ(fake.files.Bytes(kScd), Schedule());
  }
  // A day file that exists but cannot be opened ends the run as well, again with the schedule
  // untouched.
  fake.files.unopenable.insert(kDays);
  PutDays({Day(15, 3, 5, 1, 12, 4)});
  EXPECT_TRUE(Update());
  EXPECT_EQ(fake.files.Bytes(kScd), Schedule());
}

// A schedule that is missing, read-only or short is left alone (exit code 0,
// as a day file not there yet); a block read but not written back is a
// failed run.
TEST_F(MailerStatisticsTest, ScheduleProblemsAreNamedAndChangeNothing) {
  struct Case {
    std::string name;
    std::function<void(testing::FakeFileSystem&)> setUp;
    std::string line;
    // Only the failed write sets this to 1; the other cases, the failed read included, keep 0.
    int code = 0;
  } cases[] = {
      {"missing", [](auto&) {},
       "Can't find /bink/BINKLEY.SCD: No such file or directory - mailer statistics not "
       "updated\n"},
      {"read-only",
       [](auto& f) {
         f.PutBytes(kScd, Schedule());
         f.readOnly.insert(kScd);
       },
       "Can't write /bink/BINKLEY.SCD: Permission denied - mailer statistics not updated\n"},
      {"short",
       [](auto& f) {
         auto bytes = Schedule();
         // One byte short of the 40-byte block, the closest size that must still be refused.
         bytes.resize(39);
         f.PutBytes(kScd, bytes);
       },
       "/bink/BINKLEY.SCD holds fewer than 40 bytes - mailer statistics not "
       "updated\n"},
      {"write fails",
       [](auto& f) {
         f.PutBytes(kScd, Schedule());
         f.failingWrites.insert(kScd);
       },
       "Can't write /bink/BINKLEY.SCD: write error - mailer statistics not updated\n", 1},
      {"read fails",
       [](auto& f) {
         f.PutBytes(kScd, Schedule());
         f.failingReadsFrom[kScd] = 0;
       },
       "Can't read /bink/BINKLEY.SCD: Input/output error - mailer statistics not updated\n"},
  };
  for (const auto& c : cases) {
    // A fresh fake per case keeps an injected fault from leaking into the next one.
    testing::FakeOs os;
    const auto e = EncodeDayRecord(Day(15, 3, 5, 1, 12, 4));
    os.files.PutBytes(kDays, {e.begin(), e.end()});
    c.setUp(os.files);
    const auto before = os.files.files;
    const MaybeRunEnd end = UpdateMailerStatistics(os.os, kDir, "TRANSFER.HIS");
    ASSERT_TRUE(end) << c.name;
    EXPECT_EQ(end->exitCode, c.code) << c.name;
    EXPECT_EQ(os.console.text, c.line) << c.name;
    // A schedule that was missing must not have been created by the update either.
    EXPECT_EQ(os.files.Has(kScd), before.count(kScd) != 0) << c.name;
    if (os.files.Has(kScd)) {
      EXPECT_EQ(os.files.Bytes(kScd), before.at(kScd).bytes) << c.name;
    }
  }
}

}  // namespace
}  // namespace vamo
