// The status logs sysops' mailers really write: BinkleyTerm XE's stamps
// with hundredths, logs that mix them with plain stamps, CR LF files, a
// remote system whose name begins like modem chatter, a call whose session
// names no address, and logs the scan cannot read, which it names on stderr.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/packed_date_time.h"
#include "lib/nodelist_compiler.h"
#include "lib/nodelist_generator.h"
#include "lib/status_log_generator.h"
#include "support/status_log_scan_harness.h"

namespace vamo {
namespace {

using testing::ScanHarness;
using Lines = std::vector<std::string>;

// Today in the harness is 15 Dec 1993.
PackedDateTime Dec(int day, int hour, int minute, int second) {
  return PackDateTime(1993, 12, day, hour, minute, second);
}

CallRecord Call(PackedDateTime end, NodeAddress address, std::uint16_t seconds,
                std::int32_t received, std::int32_t sent, std::uint16_t highCps,
                std::uint8_t filesReceived, std::uint8_t filesSent) {
  const DateTimeFields f = UnpackDateTime(end);
  return CallRecord{end,
                    static_cast<std::int16_t>(address.zone),
                    static_cast<std::int16_t>(address.net),
                    static_cast<std::int16_t>(address.node),
                    static_cast<std::int16_t>(address.point),
                    seconds,
                    received,
                    sent,
                    ScanHarness::Price(f.day, f.hour),
                    highCps,
                    filesReceived,
                    filesSent,
                    0};
}

// Two calls as BinkleyTerm writes them, in the plain shape.
const Lines kPlain = {
    "+ 14 Dec 08:00:01 BINK Begin, BinkleyTerm Version 2.60",
    "+ 14 Dec 08:15:10 BINK Dialing 2:240/5",
    ": 14 Dec 08:15:32 BINK Connect 14400/ARQ/V32BIS",
    "* 14 Dec 08:15:35 BINK Fido Central (2:240/5@fidonet)",
    "* 14 Dec 08:15:35 BINK SysOp: Hein Bloed from Bonn",
    "+ 14 Dec 08:15:40 BINK CPS: 1605 (12040 bytes)  Efficiency: 86%",
    "+ 14 Dec 08:15:40 BINK Sent-Z 00F0FFFF.PKT",
    "+ 14 Dec 08:15:52 BINK CPS: 1420 (5120 bytes)  Efficiency: 80%",
    "+ 14 Dec 08:15:52 BINK Received-Z/32 2F1A0001.PKT",
    "* 14 Dec 08:16:01 BINK End of WaZOO/EMSI Session.",
    "# 14 Dec 13:02:11 BINK Ring",
    ": 14 Dec 13:02:20 BINK Connect 2400",
    "* 14 Dec 13:02:26 BINK Remote System: The Point Box (2:240/5.7)",
    "+ 14 Dec 13:03:01 BINK CPS: 220 (4000 bytes)  Efficiency: 92%",
    "+ 14 Dec 13:03:01 BINK Received-H 00070000.PKT",
    "* 14 Dec 13:03:02 BINK End of FTS-0001 compatible session.",
    "  15 Dec 09:00:00 BINK Waiting for calls",
};

// XE's stamp: hundredths behind the seconds.
std::string WithHundredths(const std::string& line, int hundredths) {
  const char fraction[] = {'.', static_cast<char>('0' + hundredths / 10 % 10),
                           static_cast<char>('0' + hundredths % 10), '\0'};
  return line.substr(0, 17) + fraction + line.substr(17);
}

std::string Text(const Lines& lines, const char* end = "\n") {
  std::string text;
  for (const std::string& line : lines) text += line + end;
  return text;
}

struct History {
  std::vector<std::uint8_t> outbound, inbound, days;
  PackedDateTime mark = 0;
  std::string errors;
  friend bool operator==(const History&, const History&) = default;
};

History HistoryOf(const ScanHarness& h) {
  const auto bytes = [&h](const std::string& path) {
    return h.fake.files.Has(path) ? h.fake.files.Bytes(path) : std::vector<std::uint8_t>{};
  };
  return History{bytes(h.settings.outboundPath), bytes(h.settings.inboundPath),
                 bytes(h.settings.dayPath), h.ResumeMark(), h.fake.console.errors};
}

History Scanned(const std::string& text) {
  ScanHarness h;
  h.SetLogText(text);
  EXPECT_FALSE(h.Scan().has_value());
  return HistoryOf(h);
}

// XE's stamps, plain ones mixed in, and CR LF line ends all give the history
// of the plain log, byte for byte.
TEST(StatusLogShapeTest, HundredthsAndLineEndsGiveThePlainHistory) {
  const History plain = Scanned(Text(kPlain));
  ASSERT_EQ(plain.outbound.size(), kCallRecordSize);
  ASSERT_EQ(plain.inbound.size(), kCallRecordSize);
  Lines xe, mixed;
  for (std::size_t i = 0; i < kPlain.size(); ++i) {
    xe.push_back(WithHundredths(kPlain[i], static_cast<int>(i * 37)));
    mixed.push_back(i % 2 == 0 ? kPlain[i] : xe.back());
  }
  const struct {
    const char* name;
    std::string text;
  } shapes[] = {
      {"XE", Text(xe)},
      {"mixed", Text(mixed)},
      {"CR LF", Text(kPlain, "\r\n")},
      {"XE with CR LF", Text(xe, "\r\n")},
  };
  for (const auto& shape : shapes) EXPECT_EQ(Scanned(shape.text), plain) << shape.name;
}

// Each shape's records, field by field; the pricer shows the address asked.
TEST(StatusLogShapeTest, RecordsOfEachShape) {
  const NodeAddress fido{2, 240, 5, 0};
  const NodeAddress none{};
  struct Case {
    const char* name;
    Lines log;
    std::vector<CallRecord> outbound, inbound;
    std::vector<NodeAddress> priced;  // the address of every price asked
  };
  const Case cases[] = {
      {"plain",
       kPlain,
       {Call(Dec(14, 8, 16, 1), fido, 29, 5120, 12040, 1605, 1, 1)},
       {Call(Dec(14, 13, 3, 2), {2, 240, 5, 7}, 42, 4000, 0, 220, 1, 0)},
       {fido, {2, 240, 5, 7}}},
      {"XE",
       {"+ 15 Dec 10:00:00.12 BINK Dialing 2:240/5",
        ": 15 Dec 10:00:20.57 BINK Connect 14400",
        "* 15 Dec 10:00:22.01 BINK Fido Central (2:240/5)",
        "+ 15 Dec 10:00:40.99 BINK CPS: 1500 (30000 bytes)  Efficiency: 90%",
        "+ 15 Dec 10:00:40.99 BINK Received-Z/32 2F1A0002.PKT",
        "* 15 Dec 10:00:50.50 BINK End of WaZOO/EMSI Session."},
       {Call(Dec(15, 10, 0, 50), fido, 30, 30000, 0, 1500, 1, 0)},
       {},
       {fido}},
      {"a system named like modem chatter",
       {"# 15 Dec 11:00:00 BINK Ring", ": 15 Dec 11:00:20 BINK Connect 14400",
        "* 15 Dec 11:00:22 BINK Modem Madness BBS (2:240/5)",
        "+ 15 Dec 11:00:40 BINK CPS: 1500 (30000 bytes)",
        "+ 15 Dec 11:00:40 BINK Received-Z 2F1A0002.PKT",
        "* 15 Dec 11:00:50 BINK End of WaZOO/EMSI Session."},
       {},
       {Call(Dec(15, 11, 0, 50), fido, 30, 30000, 0, 1500, 1, 0)},
       {fido}},
      {"modem chatter stays chatter, also with parentheses",
       {"# 15 Dec 11:00:00 BINK Ring", ": 15 Dec 11:00:20 BINK Connect 14400",
        ": 15 Dec 11:00:21 BINK Modem reports V.42bis (LAPM)",
        "* 15 Dec 11:00:22 BINK Fido Central (2:240/5)",
        "* 15 Dec 11:00:50 BINK End of WaZOO/EMSI Session.",
        "# 15 Dec 12:00:00 BINK Ring", ": 15 Dec 12:00:20 BINK Connect 14400",
        ": 15 Dec 12:00:21 BINK Intro: Welcome to the Hub (1:2/3)",
        "* 15 Dec 12:00:22 BINK The Hub (1:2/4)",
        "* 15 Dec 12:00:50 BINK End of WaZOO/EMSI Session."},
       {},
       {Call(Dec(15, 11, 0, 50), fido, 30, 0, 0, 0, 0, 0),
        Call(Dec(15, 12, 0, 50), {1, 2, 4, 0}, 30, 0, 0, 0, 0, 0)},
       {fido, {1, 2, 4, 0}}},
      {"a dialed call without remote-system line is the dialed node's",
       {"+ 15 Dec 10:00:00 BINK Dialing 2:240/5",
        ": 15 Dec 10:00:20 BINK Connect 14400",
        ": 15 Dec 10:00:21 BINK Unknown mailer",
        "+ 15 Dec 10:00:40 BINK CPS: 1500 (30000 bytes)",
        "+ 15 Dec 10:00:40 BINK Received 0001.PKT",
        "* 15 Dec 10:00:50 BINK End of connection attempt",
        // Answered by another system: that one's.
        "+ 15 Dec 11:00:00 BINK Dialing 2:240/5",
        ": 15 Dec 11:00:20 BINK Connect 14400",
        "* 15 Dec 11:00:21 BINK Other Place (2:240/6)",
        "* 15 Dec 11:00:50 BINK End of connection attempt",
        // An incoming call has no dialed node.
        "# 15 Dec 12:00:00 BINK Ring",
        ": 15 Dec 12:00:20 BINK Connect 14400",
        ": 15 Dec 12:00:21 BINK Unknown mailer",
        "* 15 Dec 12:00:50 BINK End of connection attempt"},
       {Call(Dec(15, 10, 0, 50), fido, 30, 30000, 0, 1500, 1, 0),
        Call(Dec(15, 11, 0, 50), {2, 240, 6, 0}, 30, 0, 0, 0, 0, 0)},
       {Call(Dec(15, 12, 0, 50), none, 30, 0, 0, 0, 0, 0)},
       {fido, {2, 240, 6, 0}, none}},
  };
  for (const Case& c : cases) {
    ScanHarness h;
    h.SetLog(c.log);
    EXPECT_FALSE(h.Scan().has_value()) << c.name;
    EXPECT_EQ(h.Outbound(), c.outbound) << c.name;
    EXPECT_EQ(h.Inbound(), c.inbound) << c.name;
    std::vector<NodeAddress> priced;
    for (const CallEnd& call : h.questions) priced.push_back(call.address);
    EXPECT_EQ(priced, c.priced) << c.name;
    EXPECT_EQ(h.fake.console.errors, "") << c.name;
  }
}

Lines Repeated(const Lines& block, int times) {
  Lines lines;
  for (int i = 0; i < times; ++i) lines.insert(lines.end(), block.begin(), block.end());
  return lines;
}

// Logs of which no call is read: the sysop hears what the log looks like,
// with its first line of that kind, and the run goes on with exit code 0.
TEST(StatusLogShapeTest, ALogReadWithoutACallIsNamed) {
  const std::string head = "No call found in the 120 new lines of /mail/BINKLEY.LOG: ";
  const struct {
    const char* name;
    Lines log;
    std::string errors;
  } cases[] = {
      {"binkd",
       Repeated({"",
                 "+ 18 Dec 12:12:32 [24471] call to 2:5020/200@fidonet",
                 "+ 18 Dec 12:12:32 [24471] outgoing session with 127.0.0.1:24602",
                 "- 18 Dec 12:12:32 [24471] SYS Bravo Point Net",
                 "+ 18 Dec 12:12:33 [24471] addr: 2:5020/200@fidonet",
                 "+ 18 Dec 12:12:33 [24471] sent: /out/pic.zip (307200, 307200.00 CPS, "
                 "2:5020/200@fidonet)",
                 "+ 18 Dec 12:12:34 [24471] done (to 2:5020/200@fidonet, OK, S/R: 1/0 "
                 "(307200/0 bytes))"},
                20),
       head + "it looks like a binkd log, which vamop reads with a line \"BINKD <path of "
              "binkd.cfg>\" in VAMO.CFG; first such line: \"+ 18 Dec 12:12:32 [24471] call "
              "to 2:5020/200@fidonet\"\n"},
      {"hundredths in another place",
       Repeated({"+ 15 Dec 10:00:00.125 BINK Dialing 2:240/5",
                 ": 15 Dec 10:00:20.571 BINK Connect 14400",
                 "* 15 Dec 10:00:22.013 BINK Fido Central (2:240/5)",
                 "* 15 Dec 10:00:50.504 BINK End of WaZOO/EMSI Session."},
                30),
       head + "its stamps have fractions of a second in a shape vamop cannot place; first "
              "such line: \"+ 15 Dec 10:00:00.125 BINK Dialing 2:240/5\"\n"},
      {"another language",
       Repeated({"+ 14 Dec 08:15:10 BINK W\x84hle 2:240/5",
                 ": 14 Dec 08:15:32 BINK Verbunden 14400",
                 "* 14 Dec 08:15:35 BINK Fido Central (2:240/5@fidonet)",
                 "+ 14 Dec 08:15:40 BINK CPS: 1605 (12040 Bytes)",
                 "+ 14 Dec 08:15:40 BINK Gesendet-Z 00F0FFFF.PKT",
                 "* 14 Dec 08:16:01 BINK Ende der WaZOO/EMSI-Sitzung."},
                20),
       head + "its messages seem to be in another language (the mailer's language file), "
              "and vamop reads the English ones; first line: \"+ 14 Dec 08:15:10 BINK "
              "W\x84hle 2:240/5\"\n"},
      {"no mailer log",
       Repeated({"Dec 15 10:00:00 host CRON[123]: (root) CMD (run-parts /etc/cron.hourly)",
                 "Dec 15 10:00:01 host systemd[1]: Started Session 7 of user root."},
                60),
       head + "it does not look like a mailer's status log (no stamp \"dd Mon hh:mm:ss\" in "
              "columns 3-17); first line: \"Dec 15 10:00:00 host CRON[123]: (root) CMD "
              "(run-parts /etc/cron.hourly)\"\n"},
  };
  for (const auto& c : cases) {
    ScanHarness h;
    h.SetLog(c.log);
    EXPECT_FALSE(h.Scan().has_value()) << c.name;
    EXPECT_TRUE(h.Outbound().empty()) << c.name;
    EXPECT_TRUE(h.Inbound().empty()) << c.name;
    EXPECT_EQ(h.fake.console.errors, c.errors) << c.name;
  }
}

// A quiet English log, and a few lines of any kind, are no cause for a word.
TEST(StatusLogShapeTest, QuietOrShortLogsGetNoWord) {
  const Lines logs[] = {
      Repeated({"  15 Dec 09:00:00 BINK Waiting for calls",
                "+ 15 Dec 09:30:00 BINK Begin, BinkleyTerm Version 2.60"},
               100),
      Repeated({"+ 14 Dec 08:15:10 BINK W\x84hle 2:240/5",
                ": 14 Dec 08:15:32 BINK Verbunden 14400"},
               30),
      Repeated({"Dec 15 10:00:00 host CRON[123]: (root) CMD (run-parts /etc/cron.hourly)"}, 99),
  };
  for (const Lines& log : logs) {
    ScanHarness h;
    h.SetLog(log);
    EXPECT_FALSE(h.Scan().has_value());
    EXPECT_EQ(h.fake.console.errors, "") << log.front();
  }
}

// The log grows between two runs; the first sees it up to any line: its
// history and the next run's are what one scan of the whole log gives.
void ExpectEveryCutAsOneScan(const Lines& log, const LocalDateTime& today, const char* name) {
  ScanHarness whole;
  whole.settings.today = today;
  whole.SetLog(log);
  ASSERT_FALSE(whole.Scan().has_value()) << name;
  const History once = HistoryOf(whole);
  ASSERT_FALSE(once.outbound.empty()) << name;
  for (std::size_t cut = 0; cut <= log.size(); ++cut) {
    ScanHarness h;
    h.settings.today = today;
    h.SetLog(Lines(log.begin(), log.begin() + static_cast<std::ptrdiff_t>(cut)));
    ASSERT_FALSE(h.Scan().has_value()) << name << ", cut " << cut;
    h.SetLog(log);
    ASSERT_FALSE(h.Scan().has_value()) << name << ", cut " << cut;
    EXPECT_EQ(HistoryOf(h), once) << name << ", cut after line " << cut;
    if (::testing::Test::HasFailure()) return;
  }
}

// A line that waits for the next one is read again by the next scan, with
// the month and year in force before it: a scan that stopped at such a line
// of a damaged stamp, its next line not written yet, goes on as one scan.
TEST(StatusLogShapeTest, ALineCutShortIsReadAgainAsOneScanReadsIt) {
  const std::string log = "  (1 bytes)\n  06 Jan\n";
  const auto scanned = [&log](bool cut) {
    ScanHarness h;
    h.settings.today = LocalDateTime{1994, 1, 2, 0, 9, 0, 0, 0};
    h.fake.files.Put(h.settings.outboundPath, "", PackDateTime(1993, 12, 20, 12, 0, 0));
    if (cut) {
      h.SetLogText(log.substr(0, log.size() - 1));
      EXPECT_FALSE(h.Scan().has_value());
    }
    h.SetLogText(log);
    EXPECT_FALSE(h.Scan().has_value());
    EXPECT_FALSE(h.Scan().has_value());
    return HistoryOf(h);
  };
  EXPECT_EQ(scanned(true), scanned(false));
}

TEST(StatusLogShapeTest, AScanCutAtAnyLineOfAnXeLogIsContinuedExactly) {
  Lines log = kPlain;
  for (const char* line :
       {"+ 15 Dec 10:00:00 BINK Dialing 2:240/5", ": 15 Dec 10:00:20 BINK Connect 14400",
        ": 15 Dec 10:00:21 BINK Unknown mailer", "+ 15 Dec 10:00:40 BINK CPS: 1500 (30000 bytes)",
        "+ 15 Dec 10:00:40 BINK Received 0001.PKT",
        "* 15 Dec 10:00:50 BINK End of connection attempt", "# 15 Dec 11:00:00 BINK Ring",
        ": 15 Dec 11:00:20 BINK Connect 14400",
        "* 15 Dec 11:00:22 BINK Modem Madness BBS (2:240/5)",
        "+ 15 Dec 11:00:40 BINK CPS: 1500 (30000 bytes)",
        "+ 15 Dec 11:00:40 BINK Received-Z 2F1A0002.PKT",
        "* 15 Dec 11:00:50 BINK End of WaZOO/EMSI Session."})
    log.push_back(line);
  for (std::size_t i = 0; i < log.size(); ++i) log[i] = WithHundredths(log[i], static_cast<int>(i));
  ExpectEveryCutAsOneScan(log, LocalDateTime{1993, 12, 15, 12, 0, 0, 0, 0}, "XE");
}

TEST(StatusLogShapeTest, AScanCutAtAnyLineOfALogOverNewYearIsContinuedExactly) {
  StatusLogPlan plan;
  plan.calls = 60;
  plan.days = 25;
  plan.lastYear = 1994;
  plan.lastMonth = 1;
  plan.lastDay = 10;
  char* bytes = nullptr;
  std::size_t size = 0;
  std::FILE* out = open_memstream(&bytes, &size);
  ASSERT_TRUE(WriteStatusLog(ParseNodelistText(GenerateNodelistText(40, 3)), plan, out));
  std::fclose(out);
  const std::string text(bytes, size);
  std::free(bytes);
  Lines log;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = text.find('\n', at);
    log.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  ExpectEveryCutAsOneScan(log, LocalDateTime{1994, 1, 10, 23, 59, 59, 0, 0}, "New Year");
}

// Lines whose date columns a crash or a disk error has damaged ("Jxn" for
// the month) are dated by the lines before them alone, never by where the
// log ends, which a scan of a part of the log cannot see: whole or cut at
// any line, the log gives one history. Today is 2 Jan 1994.
TEST(StatusLogShapeTest, AScanCutAtAnyLineAmidDamagedDatesIsContinuedExactly) {
  const struct {
    const char* name;
    Lines log;
  } cases[] = {
      // Before the first line with a date, today's date alone dates them:
      // not the year of the log's first dated line, counted back from its
      // end.
      {"damaged dates at the head",
       {"  01 Jxn 09:00:00 BINK Waiting for calls", "+ 01 Jxn 09:59:50 BINK Dialing 2:240/5",
        ": 01 Jxn 10:00:00 BINK Connect 2400", "* 01 Jxn 10:00:05 BINK Fido Central (2:240/5)",
        "* 01 Jxn 10:00:40 BINK End of connection attempt",
        "  30 Dec 12:00:00 BINK Waiting for calls", "  31 Dec 12:00:00 BINK Waiting for calls",
        "  01 Jan 12:00:00 BINK Waiting for calls"}},
      // The remote system's line, read along with "Connect", is of the year
      // of that line, not of the last line read along with another.
      {"a damaged date after Connect",
       {"+ 31 Dec 10:00:00 BINK Dialing 2:240/5", ": 31 Dec 10:00:10 BINK Connect 2400",
        "* 31 Dec 10:00:12 BINK Fido Central (2:240/5)",
        "* 31 Dec 10:00:40 BINK End of connection attempt",
        "  01 Jan 09:00:00 BINK Waiting for calls", "# 01 Jan 10:00:00 BINK Ring",
        ": 01 Jan 10:00:10 BINK Connect 2400", "* 01 Jxn 10:00:12 BINK Fido Central (2:240/5)"}},
  };
  for (const auto& c : cases)
    ExpectEveryCutAsOneScan(c.log, LocalDateTime{1994, 1, 2, 12, 0, 0, 0, 0}, c.name);
}

}  // namespace
}  // namespace vamo
