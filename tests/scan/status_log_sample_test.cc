// Three days of a realistic status log, scanned in one go and in two
// portions, against the history files written out by hand.

#include <gtest/gtest.h>

#include "base/packed_date_time.h"
#include "scan/status_log_scanner.h"
#include "support/rotated_logs.h"
#include "support/status_log_scan_harness.h"

namespace vamo {
namespace {

using testing::Rotate;
using testing::ScanHarness;

// Today is 17 Dec 1993, so the last day of the log is yesterday.
const LocalDateTime kToday{1993, 12, 17, 5, 7, 30, 0, 0};

const char* const kLog[] = {
    "+ 14 Dec 08:00:01 BINK Begin, BinkleyTerm Version 2.50",
    "  14 Dec 08:00:01 BINK Using fossil 5.0",
    "+ 14 Dec 08:15:10 BINK Dialing 2:240/5 (Fido Central)",
    ": 14 Dec 08:15:32 BINK Connect 14400/ARQ/V32BIS",
    ": 14 Dec 08:15:35 BINK Fido Central (2:240/5@fidonet)",
    "+ 14 Dec 08:15:40 BINK CPS: 1605 (12040 bytes)",
    "* 14 Dec 08:15:40 BINK Sent-Z 00F0FFFF.PKT",
    "+ 14 Dec 08:15:52 BINK CPS: 1420 (5120 bytes)",
    "* 14 Dec 08:15:52 BINK Received-Z 2F1A0001.PKT",
    "* 14 Dec 08:16:01 BINK End of connection attempt",
    "# 14 Dec 13:02:11 BINK Ring",
    ": 14 Dec 13:02:20 BINK Connect 2400",
    ": 14 Dec 13:02:24 BINK Intro: Welcome to The Point Box",
    ": 14 Dec 13:02:26 BINK The Point Box (2:240/5.7)",
    "+ 14 Dec 13:03:01 BINK CPS: 220 (4000 bytes)",
    "* 14 Dec 13:03:01 BINK Received-Z 00070000.PKT",
    "* 14 Dec 13:03:02 BINK End of connection attempt",
    "# 14 Dec 19:44:00 BINK Ring",
    ": 14 Dec 19:44:08 BINK Connect 9600",
    "+ 14 Dec 19:44:09 BINK Spawning BBS, please wait",
    "  14 Dec 20:31:40 BINK Returned from BBS",
    "+ 14 Dec 22:10:00 BINK Dialing 2:246/1",
    "  14 Dec 22:10:45 BINK No carrier",
    ": 14 Dec 23:59:30 BINK Incoming call from 2400",
    ": 14 Dec 23:59:35 BINK Connect 2400",
    ": 14 Dec 23:59:39 BINK Timeout waiting for EMSI",
    ": 14 Dec 23:59:50 BINK Unknown mailer",
    "+ 15 Dec 00:00:10 BINK CPS: 310 (700 bytes)",
    "* 15 Dec 00:00:10 BINK Received-Z BADMAIL.PKT",
    "* 15 Dec 00:00:40 BINK End of connection attempt",
    "+ 15 Dec 03:00:00 BINK Dialing 1:2/3",
    ": 15 Dec 03:00:41 BINK Connect 14400",
    ": 15 Dec 03:00:44 BINK The (Big) Hub (1:2/3)",
    "+ 15 Dec 03:01:30 BINK CPS: 1200 (100000 bytes)",
    "* 15 Dec 03:01:30 BINK Sent-Z ARCMAIL.TH0",
    "+ 15 Dec 03:02:00 BINK CPS: 1750 (52000 bytes)",
    "* 15 Dec 03:02:00 BINK Sent-Z ARCMAIL.TH1",
    "+ 15 Dec 03:02:10 BINK CPS: 0 (0 bytes)",
    "  15 Dec 03:02:10 BINK Received 0 files",
    "* 15 Dec 03:02:15 BINK End of connection attempt",
    "# 15 Dec 11:20:05 BINK Ring",
    ": 15 Dec 11:20:15 BINK Connect 9600/REL",
    ": 15 Dec 11:20:16 BINK Modem reports V.42bis",
    ": 15 Dec 11:20:19 BINK Mailbox Zwei (2:246/1@fidonet)",
    "+ 15 Dec 11:21:00 BINK CPS: 960 (24000 bytes)",
    "* 15 Dec 11:21:00 BINK Received-Z 0F160001.PKT",
    "+ 15 Dec 11:21:30 BINK CPS: 980 (16000 bytes)",
    "* 15 Dec 11:21:30 BINK Sent-Z 00F60001.PKT",
    "* 15 Dec 11:21:45 BINK End of connection attempt",
    "  15 Dec 11:30:00 BINK Some unrelated event",
    "+ 15 Dec 16:45:00 BINK Dialing 2:240/5",
    ": 15 Dec 16:45:30 BINK Connect 2400",
    ": 15 Dec 16:45:31 BINK CRC error in packet header",
    ": 15 Dec 16:45:33 BINK Fido Central (2:240/5@fidonet)",
    "* 15 Dec 16:46:33 BINK End of connection attempt",
    "+ 16 Dec 09:00:00 BINK Dialing 2:240/5",
    ": 16 Dec 09:00:20 BINK Connect 14400",
    ": 16 Dec 09:00:22 BINK Fido Central (2:240/5@fidonet)",
    "+ 16 Dec 09:00:40 BINK CPS: 1500 (30000 bytes)",
    "* 16 Dec 09:00:40 BINK Received-Z 2F1A0002.PKT",
    "* 16 Dec 09:00:50 BINK End of connection attempt",
    "  16 Dec 09:01:00 BINK Waiting for calls",
};

PackedDateTime Dec(int day, int hour, int minute, int second) {
  return PackDateTime(1993, 12, day, hour, minute, second);
}

CallRecord Call(PackedDateTime end, std::int16_t zone, std::int16_t net,
                std::int16_t node, std::int16_t point, std::uint16_t seconds,
                std::int32_t received, std::int32_t sent, std::uint16_t highCps,
                std::uint8_t filesReceived, std::uint8_t filesSent) {
  const DateTimeFields f = UnpackDateTime(end);
  return CallRecord{end, zone, net, node, point, seconds, received, sent,
                    ScanHarness::Price(f.day, f.hour), highCps, filesReceived,
                    filesSent, 7};
}

DayRecord Day(int day, std::int16_t in, std::int16_t out, std::int16_t human,
              std::int16_t filesIn, std::int16_t filesOut, std::int16_t connects,
              std::int32_t received, std::int32_t sent) {
  return DayRecord{Dec(day, 0, 0, 0), in, out, human, filesIn, filesOut,
                   connects, received, sent};
}

template <typename Record, typename Encode>
std::vector<std::uint8_t> Bytes(const std::vector<Record>& records, Encode encode) {
  std::vector<std::uint8_t> bytes;
  for (const Record& record : records) {
    const auto encoded = encode(record);
    bytes.insert(bytes.end(), encoded.begin(), encoded.end());
  }
  return bytes;
}

std::vector<std::uint8_t> ExpectedOutbound() {
  return Bytes(std::vector<CallRecord>{
                   Call(Dec(14, 8, 16, 1), 2, 240, 5, 0, 29, 5120, 12040, 1605, 1, 1),
                   Call(Dec(15, 3, 2, 15), 1, 2, 3, 0, 94, 0, 152000, 1750, 0, 2),
                   Call(Dec(15, 16, 46, 33), 2, 240, 5, 0, 63, 0, 0, 0, 0, 0),
                   Call(Dec(16, 9, 0, 50), 2, 240, 5, 0, 30, 30000, 0, 1500, 1, 0),
               },
               EncodeCallRecord);
}

std::vector<std::uint8_t> ExpectedInbound() {
  return Bytes(std::vector<CallRecord>{
                   Call(Dec(14, 13, 3, 2), 2, 240, 5, 7, 42, 4000, 0, 220, 1, 0),
                   Call(Dec(15, 0, 0, 40), 0, 0, 0, 0, 65, 700, 0, 310, 1, 0),
                   Call(Dec(15, 11, 21, 45), 2, 246, 1, 0, 90, 24000, 16000, 980, 1, 1),
               },
               EncodeCallRecord);
}

std::vector<std::uint8_t> ExpectedDays() {
  return Bytes(std::vector<DayRecord>{
                   Day(14, 1, 1, 1, 2, 1, 4, 9120, 12040),
                   Day(15, 2, 2, 0, 2, 3, 3, 24700, 168000),
                   Day(16, 0, 1, 0, 1, 0, 1, 30000, 0),
               },
               EncodeDayRecord);
}

std::string LogText(std::size_t from, std::size_t to) {
  std::string text;
  for (std::size_t i = from; i < to; ++i) text += std::string(kLog[i]) + "\n";
  return text;
}

constexpr std::size_t kLines = std::size(kLog);

ScanHarness SampleHarness() {
  ScanHarness h;
  h.settings.today = kToday;
  h.settings.taskNumber = 7;
  return h;
}

void ExpectSampleHistory(const ScanHarness& h, const std::string& how) {
  const testing::FakeFileSystem& files = h.fake.files;
  EXPECT_EQ(files.Bytes(h.settings.outboundPath), ExpectedOutbound()) << how;
  EXPECT_EQ(files.Bytes(h.settings.inboundPath), ExpectedInbound()) << how;
  EXPECT_EQ(files.Bytes(h.settings.dayPath), ExpectedDays()) << how;
  EXPECT_EQ(h.ResumeMark(), Dec(16, 9, 1, 0)) << how;
}

TEST(ScanSampleLogTest, OneScanWritesTheExpectedHistory) {
  ScanHarness h = SampleHarness();
  h.SetLogText(LogText(0, kLines));
  EXPECT_FALSE(h.Scan().has_value());
  ExpectSampleHistory(h, "one scan");
  h.Scan();  // and a rescan changes nothing
  ExpectSampleHistory(h, "rescan");
}

TEST(ScanSampleLogTest, TwoPortionsGiveTheSameHistory) {
  // The log grows between two runs; the first run sees it up to the end of
  // a call and perhaps part of the next line the mailer is still writing.
  for (std::size_t split = 1; split < kLines; ++split) {
    const std::string previous = kLog[split - 1];
    if (previous.find("End of") == std::string::npos &&
        previous.find("Spawning") == std::string::npos &&
        previous.find("No carrier") == std::string::npos)
      continue;
    const std::size_t partials[] = {0, 1, 20, std::string(kLog[split]).size()};
    for (const std::size_t partial : partials) {
      ScanHarness h = SampleHarness();
      h.SetLogText(LogText(0, split) + std::string(kLog[split]).substr(0, partial));
      h.Scan();
      h.SetLogText(LogText(0, kLines));
      h.Scan();
      ExpectSampleHistory(h, "split before line " + std::to_string(split + 1) +
                                 ", partial " + std::to_string(partial));
    }
  }
}

// The mailer writes a line in pieces, and cron may start a scan at any
// moment: a scan of the log up to any byte, then one of the whole log, must
// give what one scan gives.
TEST(ScanSampleLogTest, AScanStoppedAtAnyByteIsContinuedExactly) {
  const std::string text = LogText(0, kLines);
  for (std::size_t cut = 0; cut <= text.size(); ++cut) {
    ScanHarness h = SampleHarness();
    h.SetLogText(text.substr(0, cut));
    ASSERT_FALSE(h.Scan().has_value()) << cut;
    h.SetLogText(text);
    ASSERT_FALSE(h.Scan().has_value()) << cut;
    ExpectSampleHistory(h, "cut at byte " + std::to_string(cut));
    if (::testing::Test::HasFailure()) break;
  }
}

// Three scans: two cuts at every pair of line ends, as from cron every few
// minutes.
TEST(ScanSampleLogTest, ThreePortionsAtAnyLineEnds) {
  for (std::size_t first = 0; first <= kLines; first += 3)
    for (std::size_t second = first; second <= kLines; ++second) {
      ScanHarness h = SampleHarness();
      h.SetLogText(LogText(0, first));
      h.Scan();
      h.SetLogText(LogText(0, second));
      h.Scan();
      h.SetLogText(LogText(0, kLines));
      h.Scan();
      ExpectSampleHistory(h, "cuts after lines " + std::to_string(first) + " and " +
                                 std::to_string(second));
    }
}

// What one scan of the state changes, counted: every change may be the
// last one before the machine stops or the disk fills up.
int ChangesOfOneScan(std::size_t cut) {
  const std::string text = LogText(0, kLines);
  ScanHarness h = SampleHarness();
  h.SetLogText(text.substr(0, cut));
  h.Scan();
  h.SetLogText(text);
  h.fake.files.changes = 0;
  h.Scan();
  return h.fake.files.changes;
}

TEST(ScanSampleLogTest, AScanThatDiesAtAnyChangeIsUndoneByTheNextRun) {
  const std::string text = LogText(0, kLines);
  for (const std::size_t cut : {std::size_t{0}, text.size() / 3, text.size() / 2 + 7}) {
    const int changes = ChangesOfOneScan(cut);
    ASSERT_GT(changes, 5);
    for (const bool passing : {false, true}) {
      for (int k = 1; k <= changes; ++k) {
        ScanHarness h = SampleHarness();
        h.SetLogText(text.substr(0, cut));
        h.Scan();
        const auto before = h.fake.files.files;
        h.SetLogText(text);
        h.fake.files.changes = 0;
        h.fake.files.failAtChange = k;
        h.fake.files.passingFault = passing;
        const MaybeRunEnd end = h.Scan();
        const std::string how = "cut " + std::to_string(cut) + ", change " +
                                std::to_string(k) + (passing ? " failing once" : " dying");
        ASSERT_TRUE(end.has_value()) << how;
        EXPECT_EQ(end->exitCode, 1) << how;
        EXPECT_NE(h.fake.console.errors.find("Can't "), std::string::npos) << how;
        if (passing) {
          // Said, and put back at once.
          for (const auto& [path, file] : before) {
            if (path == h.settings.statusLogPath) continue;
            ASSERT_TRUE(h.fake.files.Has(path)) << how << " " << path;
            EXPECT_EQ(h.fake.files.Bytes(path), file.bytes) << how << " " << path;
            EXPECT_EQ(h.fake.files.StampOf(path), file.stamp) << how << " " << path;
          }
        }
        h.fake.files.failAtChange.reset();
        ASSERT_FALSE(h.Scan().has_value()) << how;
        ExpectSampleHistory(h, how);
        EXPECT_FALSE(h.fake.files.Has(h.settings.journalPath)) << how;
        if (::testing::Test::HasFailure()) return;
      }
    }
  }
}

// A log that is not the one the resume point was taken in, and a history
// that is not the one it was written with: the scan goes by the resume
// mark, as a scan without a resume point does.
TEST(ScanSampleLogTest, AnotherLogOrHistoryFallsBackToTheResumeMark) {
  const std::string text = LogText(0, kLines);
  const std::string rotated =
      "+ 16 Dec 10:00:00 BINK Dialing 2:240/6\n"
      ": 16 Dec 10:00:20 BINK Connect 14400\n"
      ": 16 Dec 10:00:22 BINK Far Away (2:240/6)\n"
      "* 16 Dec 10:00:50 BINK End of connection attempt\n";
  std::string sameLength = text;
  sameLength.replace(sameLength.size() - rotated.size(), rotated.size(), rotated);
  for (const std::string& next : {rotated, sameLength}) {
    ScanHarness continued = SampleHarness();
    ScanHarness byMark = SampleHarness();
    continued.SetLogText(text);
    byMark.SetLogText(text);
    continued.Scan();
    byMark.Scan();
    byMark.fake.files.files.erase(byMark.settings.resumePointPath);
    continued.SetLogText(next);
    byMark.SetLogText(next);
    continued.Scan();
    byMark.Scan();
    ASSERT_EQ(continued.Outbound().size(), 5u) << "the call of the new log is taken";
    for (const std::string* path : {&continued.settings.outboundPath,
                                    &continued.settings.inboundPath,
                                    &continued.settings.dayPath})
      EXPECT_EQ(continued.fake.files.Bytes(*path), byMark.fake.files.Bytes(*path)) << *path;
  }

  // A history restored from a backup taken after the first of two scans:
  // the resume point of the second does not fit it.
  const std::size_t cut = LogText(0, 10).size();  // after a call's end
  ScanHarness h = SampleHarness();
  h.SetLogText(text.substr(0, cut));
  h.Scan();
  auto backup = h.fake.files.files;
  backup.erase(h.settings.resumePointPath);
  backup.erase(h.settings.statusLogPath);
  h.SetLogText(text);
  h.Scan();
  h.fake.files.files.erase(h.settings.inboundPath);  // none yet in the backup
  for (const auto& [path, file] : backup) h.fake.files.files[path] = file;
  h.Scan();
  ExpectSampleHistory(h, "history from a backup");
}


// The old log up to line end `at`; without that line's end when the mailer
// wrote none before the rotation.
std::string OldLog(std::size_t at, bool lineEnd) {
  std::string text = LogText(0, at);
  if (!lineEnd && !text.empty()) text.pop_back();
  return text;
}

// A scan, the log rotated, a scan: the second finishes the rotated file
// where the first stopped, then reads the new log, so every call is
// recorded once and whole, also one whose first lines are in the old file
// and the rest in the new one, and the day totals run on across the files.
TEST(ScanSampleLogTest, ARotationBetweenTwoScansAtAnyLineEndsGivesOneScan) {
  for (const bool lineEnd : {true, false})
    for (std::size_t rotateAt = 0; rotateAt <= kLines; ++rotateAt)
      for (std::size_t cut = 0; cut <= rotateAt; ++cut) {
        const std::string old = OldLog(rotateAt, lineEnd);
        ScanHarness h = SampleHarness();
        h.SetLogText(old.substr(0, std::min(old.size(), LogText(0, cut).size())));
        ASSERT_FALSE(h.Scan().has_value());
        Rotate(h, {old}, LogText(rotateAt, kLines));
        ASSERT_FALSE(h.Scan().has_value());
        const std::string how = "scan after line " + std::to_string(cut) +
                                ", rotated after line " + std::to_string(rotateAt) +
                                (lineEnd ? "" : " without its line end");
        ExpectSampleHistory(h, how);
        EXPECT_EQ(h.fake.console.errors, "") << how;
        // And the next scan goes on in the new log alone, also once that
        // is rotated in its turn.
        h.fake.files.files.erase(h.settings.statusLogPath + ".1");
        ASSERT_FALSE(h.Scan().has_value());
        ExpectSampleHistory(h, how + ", rescan");
        Rotate(h, {old, LogText(rotateAt, kLines)}, "-");
        ASSERT_FALSE(h.Scan().has_value());
        ExpectSampleHistory(h, how + ", rotated again");
        if (::testing::Test::HasFailure()) return;
      }
}

// The mailer writes a line in pieces: the first scan may stop inside the
// line that the rotated file then ends with.
TEST(ScanSampleLogTest, AScanStoppedAtAnyByteOfTheRotatedFileIsContinuedExactly) {
  for (const std::size_t rotateAt : {std::size_t{5}, std::size_t{27}, std::size_t{33}, kLines - 1})
    for (const bool lineEnd : {true, false}) {
      const std::string old = OldLog(rotateAt, lineEnd);
      for (std::size_t cut = 0; cut <= old.size(); ++cut) {
        ScanHarness h = SampleHarness();
        h.SetLogText(old.substr(0, cut));
        ASSERT_FALSE(h.Scan().has_value());
        Rotate(h, {old}, LogText(rotateAt, kLines));
        ASSERT_FALSE(h.Scan().has_value());
        ExpectSampleHistory(h, "rotated after line " + std::to_string(rotateAt) + ", cut at byte " +
                                   std::to_string(cut));
        if (::testing::Test::HasFailure()) return;
      }
    }
}

// Two weeks without a scan: the file the last scan stopped in is
// <log>.2.gz now, and <log>.1 a whole week after it. (A scan of an empty
// log leaves a point that fits any file: the newest rotated file with
// lines is taken for its file, right after one rotation only.)
TEST(ScanSampleLogTest, TwoRotationsWithoutAScanGiveOneScan) {
  for (const std::size_t cut : {std::size_t{1}, std::size_t{10}, std::size_t{25}, std::size_t{40}})
    for (std::size_t first = cut; first <= kLines; ++first)
      for (std::size_t second = first; second <= kLines; ++second) {
        ScanHarness h = SampleHarness();
        h.SetLogText(LogText(0, cut));
        ASSERT_FALSE(h.Scan().has_value());
        Rotate(h, {LogText(0, first), LogText(first, second)}, LogText(second, kLines));
        ASSERT_FALSE(h.Scan().has_value());
        ExpectSampleHistory(h, "scan after line " + std::to_string(cut) + ", rotated after lines " +
                                   std::to_string(first) + " and " + std::to_string(second));
        if (::testing::Test::HasFailure()) return;
      }
}

// Between logrotate and the mailer's next line there is no log: the scan
// finishes the rotated file, and the next one reads the new log.
TEST(ScanSampleLogTest, TheRotatedFileIsFinishedBeforeTheMailerMakesTheNewLog) {
  const std::size_t cut = 25, rotateAt = 33;
  ScanHarness h = SampleHarness();
  h.SetLogText(LogText(0, cut));
  ASSERT_FALSE(h.Scan().has_value());
  Rotate(h, {OldLog(rotateAt, false)}, "-");
  ASSERT_FALSE(h.Scan().has_value());
  EXPECT_EQ(h.Outbound().size(), 1u);
  EXPECT_EQ(h.Inbound().size(), 2u);
  ASSERT_FALSE(h.Scan().has_value());  // nothing new: nothing changes
  h.SetLogText(LogText(rotateAt, kLines));
  ASSERT_FALSE(h.Scan().has_value());
  ExpectSampleHistory(h, "log made after a scan");
  EXPECT_EQ(h.fake.console.errors, "");

  // Without a rotated file that fits, a missing log is said as ever.
  ScanHarness other = SampleHarness();
  other.SetLogText(LogText(0, cut));
  ASSERT_FALSE(other.Scan().has_value());
  Rotate(other, {"+ 01 Dec 10:00:00 BINK Begin, BinkleyTerm Version 2.50\n"}, "-");
  const MaybeRunEnd end = other.Scan();
  ASSERT_TRUE(end.has_value());
  EXPECT_EQ(end->exitCode, 1);
  EXPECT_EQ(other.fake.console.errors, "Can't find/open /mail/BINKLEY.LOG\n");
}

// A rotated file that is not the one the last scan stopped in (another
// log put there, or the one it stopped in is gone): the scan goes by the
// resume mark in the log, as a scan without a resume point does, and takes
// no call twice.
TEST(ScanSampleLogTest, RotatedFilesThatDoNotFitFallBackToTheResumeMark) {
  const std::size_t cut = 25, rotateAt = 33;
  const std::string another = "+ 10 Dec 10:00:00 BINK Dialing 2:240/6\n";
  const std::vector<std::vector<std::string>> misfits = {
      {another}, {another, another}, {}, {LogText(0, cut - 3)}};
  for (const auto& rotated : misfits) {
    ScanHarness continued = SampleHarness();
    ScanHarness byMark = SampleHarness();
    for (ScanHarness* h : {&continued, &byMark}) {
      h->SetLogText(LogText(0, cut));
      ASSERT_FALSE(h->Scan().has_value());
      Rotate(*h, rotated, LogText(rotateAt, kLines));
    }
    byMark.fake.files.files.erase(byMark.settings.resumePointPath);
    ASSERT_FALSE(continued.Scan().has_value());
    ASSERT_FALSE(byMark.Scan().has_value());
    for (const std::string* path : {&continued.settings.outboundPath,
                                    &continued.settings.inboundPath,
                                    &continued.settings.dayPath})
      EXPECT_EQ(continued.fake.files.Bytes(*path), byMark.fake.files.Bytes(*path))
          << *path << " " << rotated.size();
  }
}

// A compressed file that cannot be read where the last scan may have
// stopped is said; the scan goes by the resume mark.
TEST(ScanSampleLogTest, ADamagedCompressedLogIsSaid) {
  ScanHarness h = SampleHarness();
  h.SetLogText(LogText(0, 25));
  ASSERT_FALSE(h.Scan().has_value());
  Rotate(h, {LogText(0, 30), LogText(30, 40)}, LogText(40, kLines));
  auto& gz = h.fake.files.files[h.settings.statusLogPath + ".2.gz"].bytes;
  gz.resize(gz.size() / 2);
  ASSERT_FALSE(h.Scan().has_value());
  EXPECT_EQ(h.fake.console.errors,
            "/mail/BINKLEY.LOG.2.gz could not be uncompressed (cut off before its end): if the "
            "last scan stopped in it, the lines it did not take are not read\n");
}

// Killed at any change of a scan across a rotation, or failing there once:
// the next run puts the history back and scans the rotated rest again.
TEST(ScanSampleLogTest, AScanAcrossARotationThatDiesAtAnyChangeIsUndoneByTheNextRun) {
  const std::size_t cut = 25, rotateAt = 33;
  const auto prepared = [&] {
    ScanHarness h = SampleHarness();
    h.SetLogText(LogText(0, cut));
    h.Scan();
    Rotate(h, {OldLog(rotateAt, false)}, LogText(rotateAt, kLines));
    h.fake.files.changes = 0;
    return h;
  };
  ScanHarness counted = prepared();
  counted.Scan();
  const int changes = counted.fake.files.changes;
  ASSERT_GT(changes, 5);
  for (const bool passing : {false, true})
    for (int k = 1; k <= changes; ++k) {
      ScanHarness h = prepared();
      h.fake.files.failAtChange = k;
      h.fake.files.passingFault = passing;
      const std::string how = "change " + std::to_string(k) + (passing ? " failing once" : " dying");
      ASSERT_TRUE(h.Scan().has_value()) << how;
      h.fake.files.failAtChange.reset();
      ASSERT_FALSE(h.Scan().has_value()) << how;
      ExpectSampleHistory(h, how);
      // The new log's resume point: the rotated file may go.
      h.fake.files.files.erase(h.settings.statusLogPath + ".1");
      ASSERT_FALSE(h.Scan().has_value()) << how;
      ExpectSampleHistory(h, how + ", rescan");
      if (::testing::Test::HasFailure()) return;
    }
}

}  // namespace
}  // namespace vamo
