// Three days of a realistic status log, scanned in one go and in two
// portions, against the history files written out by hand.

#include <gtest/gtest.h>

#include "base/packed_date_time.h"
#include "history/status_log_scanner.h"
#include "support/status_log_scan_harness.h"

namespace vamo {
namespace {

using testing::ScanHarness;

// Today is 17 Dec 1993, so the last day of the log is yesterday.
const LocalDateTime kToday{1993, 12, 17, 5, 7, 30, 0, 0};

// The three Expected functions below are worked out from these lines, so a changed line means
// recomputing them by hand. A CPS line gives the byte count and the Sent-Z or Received-Z line
// after it gives the direction: the first call counts 12040 bytes sent and 5120 received. The
// "CPS: 0 (0 bytes)" line of 15 Dec is followed by neither and adds no file. Lines such as "Modem
// reports V.42bis" or "CRC error in packet header" stand where a mailer's name could and must not
// disturb the address that follows.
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

// Received comes before sent, for bytes as for files, and neighbouring parameters share a type, so
// swapped arguments would still compile.
CallRecord Call(PackedDateTime end, std::int16_t zone, std::int16_t net,
                std::int16_t node, std::int16_t point, std::uint16_t seconds,
                std::int32_t received, std::int32_t sent, std::uint16_t highCps,
                std::uint8_t filesReceived, std::uint8_t filesSent) {
  const DateTimeFields f = UnpackDateTime(end);
  // The price is looked up by the day and hour at which the call ended, not connected: the call
  // over midnight is priced for 15 Dec, hour 0. The closing 7 has to agree with the taskNumber set
  // in SampleHarness.
  return CallRecord{end, zone, net, node, point, seconds, received, sent,
                    ScanHarness::Price(f.day, f.hour), highCps, filesReceived,
                    filesSent, 7};
}

DayRecord Day(int day, std::int16_t in, std::int16_t out, std::int16_t human,
              std::int16_t filesIn, std::int16_t filesOut, std::int16_t connects,
              std::int32_t received, std::int32_t sent) {
  // A day record is stamped with midnight at the start of its day.
  return DayRecord{Dec(day, 0, 0, 0), in, out, human, filesIn, filesOut,
                   connects, received, sent};
}

// Joins the encoded records in the given order with nothing between them, so a comparison with a
// whole file also catches a missing, doubled or misplaced record.
template <typename Record, typename Encode>
std::vector<std::uint8_t> Bytes(const std::vector<Record>& records, Encode encode) {
  std::vector<std::uint8_t> bytes;
  for (const Record& record : records) {
    const auto encoded = encode(record);
    bytes.insert(bytes.end(), encoded.begin(), encoded.end());
  }
  return bytes;
}

// Seconds run from the Connect line to the end of the connection: 08:15:32 to 08:16:01 is 29. With
// several files the bytes add up and the highest CPS stays: 100000 + 52000 = 152000 at 1750. The
// dial to 2:246/1 that met no carrier leaves no record.
std::vector<std::uint8_t> ExpectedOutbound() {
  return Bytes(std::vector<CallRecord>{
                   Call(Dec(14, 8, 16, 1), 2, 240, 5, 0, 29, 5120, 12040, 1605, 1, 1),
                   Call(Dec(15, 3, 2, 15), 1, 2, 3, 0, 94, 0, 152000, 1750, 0, 2),
                   Call(Dec(15, 16, 46, 33), 2, 240, 5, 0, 63, 0, 0, 0, 0, 0),
                   Call(Dec(16, 9, 0, 50), 2, 240, 5, 0, 30, 30000, 0, 1500, 1, 0),
               },
               EncodeCallRecord);
}

// The caller at 23:59:35 never gave an address, so its record has zeros there; its 65 seconds run
// across midnight to 00:00:40. The caller handed to the BBS has no record here and appears just in
// the human count of 14 Dec.
std::vector<std::uint8_t> ExpectedInbound() {
  return Bytes(std::vector<CallRecord>{
                   Call(Dec(14, 13, 3, 2), 2, 240, 5, 7, 42, 4000, 0, 220, 1, 0),
                   Call(Dec(15, 0, 0, 40), 0, 0, 0, 0, 65, 700, 0, 310, 1, 0),
                   Call(Dec(15, 11, 21, 45), 2, 246, 1, 0, 90, 24000, 16000, 980, 1, 1),
               },
               EncodeCallRecord);
}

// The call over midnight is split between two days: its connect is one of the 4 of 14 Dec, while
// the call itself, its file and its 700 bytes go to 15 Dec. That is why 15 Dec has 2 calls in and
// 2 out but 3 connects, and 700 + 24000 = 24700 bytes received.
std::vector<std::uint8_t> ExpectedDays() {
  return Bytes(std::vector<DayRecord>{
                   Day(14, 1, 1, 1, 2, 1, 4, 9120, 12040),
                   Day(15, 2, 2, 0, 2, 3, 3, 24700, 168000),
                   Day(16, 0, 1, 0, 1, 0, 1, 30000, 0),
               },
               EncodeDayRecord);
}

// Takes the lines from "from" up to but not including "to", each with its newline; a partial last
// line has to be appended by the caller.
std::string LogText(std::size_t from, std::size_t to) {
  std::string text;
  for (std::size_t i = from; i < to; ++i) text += std::string(kLog[i]) + "\n";
  return text;
}

constexpr std::size_t kLines = std::size(kLog);

ScanHarness SampleHarness() {
  ScanHarness h;
  // The log lines carry no year; the expected records are of 1993, the year of this date.
  h.settings.today = kToday;
  h.settings.taskNumber = 7;
  return h;
}

void ExpectSampleHistory(const ScanHarness& h, const std::string& how) {
  const testing::FakeFileSystem& files = h.fake.files;
  EXPECT_EQ(files.Bytes(h.settings.outboundPath), ExpectedOutbound()) << how;
  EXPECT_EQ(files.Bytes(h.settings.inboundPath), ExpectedInbound()) << how;
  EXPECT_EQ(files.Bytes(h.settings.dayPath), ExpectedDays()) << how;
  // The mark is the stamp of the last log line, "Waiting for calls" at 09:01:00, not the end of
  // the last call at 09:00:50.
  EXPECT_EQ(h.ResumeMark(), Dec(16, 9, 1, 0)) << how;
}

TEST(ScanSampleLogTest, OneScanWritesTheExpectedHistory) {
  ScanHarness h = SampleHarness();
  h.SetLogText(LogText(0, kLines));
  EXPECT_FALSE(h.Scan().has_value());
  ExpectSampleHistory(h, "one scan");
  // The log is unchanged here, so a call counted again would show as an extra record or a larger
  // day total.
  h.Scan();  // and a rescan changes nothing
  ExpectSampleHistory(h, "rescan");
}

TEST(ScanSampleLogTest, TwoPortionsGiveTheSameHistory) {
  // The log grows between two runs; the first run sees it up to the end of
  // a call and perhaps part of the next line the mailer is still writing.
  for (std::size_t split = 1; split < kLines; ++split) {
    // The last line the first scan sees whole. Starting at 1 and stopping below kLines keeps both
    // this index and kLog[split] inside the table.
    const std::string previous = kLog[split - 1];
    if (previous.find("End of") == std::string::npos &&
        previous.find("Spawning") == std::string::npos &&
        previous.find("No carrier") == std::string::npos)
      continue;
    // Nothing of the next line, its first character, a cut just behind the time stamp within
    // "BINK", and the full text still lacking its newline.
    const std::size_t partials[] = {0, 1, 20, std::string(kLog[split]).size()};
    for (const std::size_t partial : partials) {
      // A fresh harness for each pair of scans, as history left by the pair before would spoil the
      // comparison.
      ScanHarness h = SampleHarness();
      h.SetLogText(LogText(0, split) + std::string(kLog[split]).substr(0, partial));
      h.Scan();
      // The whole log replaces the partial one, so the line cut off before is now complete and has
      // to count once.
      h.SetLogText(LogText(0, kLines));
      h.Scan();
      // split is an index from 0, so the message adds 1 to name the line as counted from 1.
      ExpectSampleHistory(h, "split before line " + std::to_string(split + 1) +
                                 ", partial " + std::to_string(partial));
    }
  }
}

}  // namespace
}  // namespace vamo
