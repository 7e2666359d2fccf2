#include "scan/binkd_log_reader.h"

#include <gtest/gtest.h>

#include <sstream>

#include "base/packed_date_time.h"
#include "history/remote_systems.h"
#include "history/resume_point.h"
#include "support/gzip_text.h"
#include "support/rotated_logs.h"
#include "support/status_log_scan_harness.h"

namespace vamo {
namespace {

using testing::BinkdHarness;
using testing::ScanHarness;
using Lines = std::vector<std::string>;

using testing::Fixture;

Lines LinesOf(const std::string& text) {
  Lines lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// One session as binkd's own binary log (binlog) has it.
struct Session {
  char direction;  // 'o' we called, 'i' they called
  NodeAddress address;
  int hour, minute, second;  // the end
  std::uint16_t seconds;
  std::int32_t received, sent;
  std::uint8_t filesReceived, filesSent;
};

void ExpectSessions(const std::vector<CallRecord>& records, const std::vector<Session>& sessions,
                    char direction) {
  std::vector<Session> wanted;
  for (const Session& s : sessions)
    if (s.direction == direction) wanted.push_back(s);
  ASSERT_EQ(records.size(), wanted.size()) << direction;
  for (std::size_t i = 0; i < wanted.size(); ++i) {
    SCOPED_TRACE(std::to_string(i) + direction);
    const Session& s = wanted[i];
    const CallRecord& r = records[i];
    EXPECT_EQ(r.endTime, PackDateTime(2027, 1, 5, s.hour, s.minute, s.second));
    EXPECT_EQ((NodeAddress{static_cast<std::uint16_t>(r.zone), static_cast<std::uint16_t>(r.net),
                           static_cast<std::uint16_t>(r.node), static_cast<std::uint16_t>(r.point)}),
              s.address);
    EXPECT_EQ(r.seconds, s.seconds);
    EXPECT_EQ(r.bytesReceived, s.received);
    EXPECT_EQ(r.bytesSent, s.sent);
    EXPECT_EQ(r.filesReceived, s.filesReceived);
    EXPECT_EQ(r.filesSent, s.filesSent);
    EXPECT_EQ(r.cost, ScanHarness::Price(5, s.hour));
  }
}

// Every session that reached "done", OK or failed, and nothing else: the
// killed session, the refused calls and the manager's lines are none.
TEST(BinkdLogReaderTest, RealLogsGiveTheSessionsOfBinkdsOwnRecords) {
  const NodeAddress a{2, 5020, 1, 0}, b{2, 5020, 2, 0}, c{2, 5020, 3, 0}, e{2, 5020, 5, 0};
  struct Case {
    std::string log;
    std::vector<Session> sessions;  // the binlog's, in its order
    std::int16_t connects;          // the killed session is one
  };
  const Case cases[] = {
      {"binkd_a.log",
       {{'i', b, 3, 12, 13, 0, 156780, 461600, 4, 2},
        {'o', b, 3, 12, 13, 0, 64000, 307200, 1, 1},
        {'i', c, 3, 12, 14, 0, 25165824, 3145728, 1, 1},
        {'i', e, 3, 12, 14, 0, 0, 0, 0, 0},
        {'i', {}, 3, 12, 16, 0, 0, 0, 0, 0},
        {'i', c, 3, 12, 21, 5, 6291456, 0, 1, 0},
        {'i', c, 3, 12, 23, 2, 2097152, 0, 1, 0},
        {'i', b, 3, 12, 25, 4, 4194304, 0, 1, 0}},
       9},
      {"binkd_b.log",
       {{'o', a, 3, 12, 13, 0, 461600, 156780, 2, 4},
        {'i', a, 3, 12, 13, 0, 307200, 64000, 1, 1},
        {'o', a, 3, 12, 25, 4, 0, 4194304, 0, 1}},
       3},
      {"binkd_c.log",
       {{'o', a, 3, 12, 14, 0, 3145728, 25165824, 1, 1},
        {'o', a, 3, 12, 15, 1, 0, 0, 0, 0},
        {'o', a, 3, 12, 16, 0, 0, 0, 0, 0},
        {'o', a, 3, 12, 21, 5, 0, 6291456, 0, 1},
        {'o', a, 3, 12, 23, 2, 0, 2097152, 0, 1}},
       5},
      {"binkd_e.log", {{'o', a, 3, 12, 14, 0, 0, 0, 0, 0}}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.log);
    ScanHarness h = BinkdHarness();
    h.SetLogText(Fixture(c.log));
    ASSERT_EQ(h.Scan(), std::nullopt);
    ExpectSessions(h.Outbound(), c.sessions, 'o');
    ExpectSessions(h.Inbound(), c.sessions, 'i');
    DayRecord day{PackDateTime(2027, 1, 5, 0, 0, 0)};
    for (const Session& s : c.sessions) {
      ++(s.direction == 'o' ? day.outboundCalls : day.inboundCalls);
      day.filesReceived = static_cast<std::int16_t>(day.filesReceived + s.filesReceived);
      day.filesSent = static_cast<std::int16_t>(day.filesSent + s.filesSent);
      day.bytesReceived += s.received;
      day.bytesSent += s.sent;
    }
    day.connects = c.connects;
    EXPECT_EQ(h.Days(), std::vector<DayRecord>{day});
  }
}

// The history of h is the one of whole: calls, days and the remotes' words.
void ExpectSameHistory(const ScanHarness& h, const ScanHarness& whole) {
  EXPECT_EQ(h.Outbound(), whole.Outbound());
  EXPECT_EQ(h.Inbound(), whole.Inbound());
  EXPECT_EQ(h.Days(), whole.Days());
  EXPECT_EQ(h.fake.files.Bytes(h.settings.remoteSystemsPath),
            whole.fake.files.Bytes(whole.settings.remoteSystemsPath));
}

// What a scan keeps between two lines is all it needs: a log scanned in two
// parts, cut after any line, gives the history of one scan - also when the
// cut falls inside two sessions running at once, or between a session and
// a rotation's new log.
TEST(BinkdLogReaderTest, AScanCutAfterAnyLineEqualsOneScan) {
  for (const std::string name : {"binkd_a.log", "binkd_c.log"}) {
    SCOPED_TRACE(name);
    const std::string log = Fixture(name);
    ScanHarness whole = BinkdHarness();
    whole.SetLogText(log);
    ASSERT_EQ(whole.Scan(), std::nullopt);
    bool twoOpen = false;
    for (std::size_t end = log.find('\n'); end != std::string::npos; end = log.find('\n', end + 1)) {
      SCOPED_TRACE(end);
      ScanHarness h = BinkdHarness();
      h.SetLogText(log.substr(0, end + 1));
      ASSERT_EQ(h.Scan(), std::nullopt);
      const auto point = DecodeResumePoint(h.fake.files.Bytes(h.settings.resumePointPath));
      ASSERT_TRUE(point);
      twoOpen = twoOpen || point->state.sessions.size() == 2;
      h.SetLogText(log);
      ASSERT_EQ(h.Scan(), std::nullopt);
      ExpectSameHistory(h, whole);
      if (HasFailure()) return;
    }
    if (name == "binkd_a.log") {
      EXPECT_TRUE(twoOpen);
    }
  }
}

// A line whose date cannot be read takes the year of the line before it,
// so a scan that begins at it dates it as one scan of the whole log does.
TEST(BinkdLogReaderTest, ALineWithoutADateIsOfTheYearBeforeItWhereverAScanBegins) {
  const Lines log = {
      "+ 06 Jan 10:00:00 [9] servmgr started",  // after today: a year ago
      "+ xx Jan 10:00:01 [5] incoming session with 127.0.0.1",
      "+ 06 Jan 10:00:30 [5] done (from 2:5020/2@fidonet, OK, S/R: 0/0 (0/0 bytes))",
  };
  ScanHarness whole = BinkdHarness();
  whole.SetLog(log);
  ASSERT_EQ(whole.Scan(), std::nullopt);
  ScanHarness grown = BinkdHarness();
  for (std::size_t lines = 1; lines <= log.size(); ++lines) {
    grown.SetLog(Lines(log.begin(), log.begin() + static_cast<std::ptrdiff_t>(lines)));
    ASSERT_EQ(grown.Scan(), std::nullopt);
  }
  EXPECT_EQ(grown.Inbound(), whole.Inbound());
  EXPECT_EQ(grown.Days(), whole.Days());
  ASSERT_EQ(whole.Days().size(), 2u);
  EXPECT_EQ(UnpackDateTime(whole.Days()[0].day).year, 2026);
}

// Without the resume point (lost, or of another log) the scan goes by the
// resume mark: a session under way at the mark is followed from its start
// line and recorded once, whole.
TEST(BinkdLogReaderTest, ASessionUnderWayAtTheResumeMarkIsRecordedWhole) {
  const Lines log = LinesOf(Fixture("binkd_a.log"));
  ScanHarness whole = BinkdHarness();
  whole.SetLog(log);
  ASSERT_EQ(whole.Scan(), std::nullopt);
  // Cut where the slow sessions of b and c are both under way, after the
  // last line of their two-second step.
  std::size_t cut = 0;
  while (cut < log.size() && log[cut].find("rate limit for slowthree.zip") == std::string::npos) ++cut;
  ASSERT_LT(cut, log.size());
  ScanHarness h = BinkdHarness();
  h.SetLog(Lines(log.begin(), log.begin() + static_cast<std::ptrdiff_t>(cut) + 1));
  ASSERT_EQ(h.Scan(), std::nullopt);
  h.fake.files.files.erase(h.settings.resumePointPath);
  // The mark counts in two-second steps: lines of later stamps only.
  h.SetLog(log);
  ASSERT_EQ(h.Scan(), std::nullopt);
  EXPECT_EQ(h.Inbound(), whole.Inbound());
  EXPECT_EQ(h.Outbound(), whole.Outbound());
}

// Sessions told apart by their ids: interleaved lines, an id that comes
// back for a new session, a killed process whose id a later session takes,
// a call refused, a "done" without its start line (before the log began).
TEST(BinkdLogReaderTest, SessionsAreFollowedByTheirIds) {
  ScanHarness h = BinkdHarness();
  h.SetLog({
      "+ 04 Jan 23:59:50 [77] done (from 2:5020/9@fidonet, OK, S/R: 0/1 (0/100 bytes))",
      "",
      "  05 Jan 00:00:00 [10] BEGIN, binkd/1.1a-115/Linux -s /etc/binkd/binkd.cfg",
      "+ 05 Jan 00:00:01 [11] incoming session with 127.0.0.1",
      "+ 05 Jan 00:00:02 [12] call to 2:5020/4@fidonet",
      "? 05 Jan 00:00:02 [12] connection to 2:5020/4@fidonet failed: Connection refused",
      "+ 05 Jan 00:00:03 [13] outgoing session with 127.0.0.1:24602",
      "- 05 Jan 00:00:04 [11] SYS Bravo Point Net",
      "- 05 Jan 00:00:04 [13] SYS Charlie Mail",
      "+ 05 Jan 00:00:05 [13] rcvd: big.zip (70000, 70000.00 CPS, 2:5020/3@fidonet)",
      "+ 05 Jan 00:00:06 [11] rcvd: a.pkt (100, 1200.50 CPS, 2:5020/2@fidonet)",
      "+ 05 Jan 00:00:07 [11] sent: b.pkt (50, 5000.00 CPS, 2:5020/2@fidonet)",
      "+ 05 Jan 00:00:09 [11] done (from 2:5020/2@fidonet, OK, S/R: 1/1 (50/100 bytes))",
      "+ 05 Jan 00:00:10 [11] incoming session with 127.0.0.1",
      "+ 05 Jan 00:00:20 [10] process 11 exited by signal 9",
      "+ 05 Jan 00:00:30 [11] incoming session with 127.0.0.1",
      "+ 05 Jan 00:00:40 [13] done (to 2:5020/3@fidonet, OK, S/R: 0/1 (0/70000 bytes))",
      "+ 05 Jan 00:00:51 [11] done (?, failed, S/R: 0/0 (0/0 bytes))",
  });
  ASSERT_EQ(h.Scan(), std::nullopt);
  const std::vector<CallRecord> in = h.Inbound(), out = h.Outbound();
  ASSERT_EQ(in.size(), 3u);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(in[0].node, 9);
  EXPECT_EQ(in[0].seconds, 0);  // its start line is not in the log
  EXPECT_EQ(in[1].node, 2);
  EXPECT_EQ(in[1].seconds, 8);
  EXPECT_EQ(in[1].highCps, 5000);
  EXPECT_EQ(out[0].node, 3);
  EXPECT_EQ(out[0].seconds, 37);
  EXPECT_EQ(out[0].highCps, 65535);
  EXPECT_EQ(out[0].bytesReceived, 70000);
  // The session of 00:00:10 was killed; the one of 00:00:30 took its id.
  EXPECT_EQ(in[2].zone, 0);
  EXPECT_EQ(in[2].seconds, 21);
  EXPECT_EQ(in[2].highCps, 0);
  const std::vector<DayRecord> days = h.Days();
  ASSERT_EQ(days.size(), 2u);
  EXPECT_EQ(days[0].day, PackDateTime(2027, 1, 4, 0, 0, 0));
  EXPECT_EQ(days[0].inboundCalls, 1);
  EXPECT_EQ(days[1].connects, 4);
  EXPECT_EQ(days[1].inboundCalls, 2);
  EXPECT_EQ(days[1].outboundCalls, 1);
}

// A session over New Year is dated by the year rule of every log, and its
// length runs over midnight.
TEST(BinkdLogReaderTest, ASessionOverNewYearHasItsLengthAndYears) {
  ScanHarness h = BinkdHarness();
  h.SetLog({"+ 31 Dec 23:59:50 [5] outgoing session with host",
            "+ 01 Jan 00:00:20 [5] done (to 2:5020/1@fidonet, OK, S/R: 0/0 (0/0 bytes))"});
  ASSERT_EQ(h.Scan(), std::nullopt);
  ASSERT_EQ(h.Outbound().size(), 1u);
  EXPECT_EQ(h.Outbound()[0].seconds, 30);
  EXPECT_EQ(h.Outbound()[0].endTime, PackDateTime(2027, 1, 1, 0, 0, 20));
  ASSERT_EQ(h.Days().size(), 2u);
  EXPECT_EQ(h.Days()[0].day, PackDateTime(2026, 12, 31, 0, 0, 0));
  EXPECT_EQ(h.Days()[0].connects, 1);
}

// The remote's own words by the address of "done", the newest kept.
TEST(BinkdLogReaderTest, TheRemotesWordsAreKeptByAddress) {
  ScanHarness h = BinkdHarness();
  h.SetLogText(Fixture("binkd_a.log"));
  ASSERT_EQ(h.Scan(), std::nullopt);
  const RemoteSystems systems = ReadRemoteSystems(h.fake.files, h.settings.remoteSystemsPath);
  ASSERT_EQ(systems.size(), 3u);  // b, c and e; the busy session named none
  const RemoteSystem* b = systems.Find({2, 5020, 2, 0});
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(*b, (RemoteSystem{"Bravo Point Net", "Bert Bravo", "Koeln, Germany"}));
  ASSERT_NE(systems.Find({2, 5020, 5, 0}), nullptr);
  EXPECT_EQ(systems.Find({2, 5021, 20, 0}), nullptr);
}

// Many lines and no session: the sysop hears why.
TEST(BinkdLogReaderTest, ALogOfManyLinesWithoutASessionIsSaid) {
  const std::pair<std::string, std::string> cases[] = {
      {"  05 Jan 00:00:00 [10] servmgr started", "sessions need \"loglevel 2\""},
      {"+ 05 Jan 00:00:00 BINK Begin, BinkleyTerm", "it does not look like binkd's log"},
  };
  for (const auto& [line, said] : cases) {
    ScanHarness h = BinkdHarness();
    h.SetLog(Lines(150, line));
    ASSERT_EQ(h.Scan(), std::nullopt);
    EXPECT_NE(h.fake.console.errors.find(said), std::string::npos) << h.fake.console.errors;
  }
}


// logrotate renames binkd's log between two scans, at any line, also amid
// two sessions running at once, and binkd begins a new one: the scan
// finishes the renamed file, then reads the new log, and the history is
// one scan's. Also when a second rotation has compressed the first part
// (binkd.2.gz) before the next scan.
TEST(BinkdLogReaderTest, ARotationBetweenTwoScansEqualsOneScan) {
  const std::string log = Fixture("binkd_a.log");
  ScanHarness whole = BinkdHarness();
  whole.SetLogText(log);
  ASSERT_EQ(whole.Scan(), std::nullopt);
  std::vector<std::size_t> ends = {0};  // where each line begins, and the end
  for (std::size_t end = log.find('\n'); end != std::string::npos; end = log.find('\n', end + 1))
    ends.push_back(end + 1);
  for (std::size_t rotated = 0; rotated < ends.size(); ++rotated)
    for (std::size_t cut = 0; cut <= rotated; cut += 10)
      for (const bool twice : {false, true}) {
        if (twice && (cut == 0 || rotated % 5 != 0)) continue;
        SCOPED_TRACE("scan after line " + std::to_string(cut) + ", rotated after line " +
                     std::to_string(rotated) + (twice ? " and again" : ""));
        ScanHarness h = BinkdHarness();
        h.SetLogText(log.substr(0, ends[cut]));
        ASSERT_EQ(h.Scan(), std::nullopt);
        const std::size_t at = ends[rotated];
        if (twice) {
          const std::size_t again = ends[(rotated + ends.size()) / 2];
          h.fake.files.PutBytes("/mail/binkd.2.gz", testing::Gzip(log.substr(0, at)));
          h.fake.files.Put("/mail/binkd.1", log.substr(at, again - at));
          h.SetLogText(log.substr(again));
        } else {
          h.fake.files.Put("/mail/binkd.1", log.substr(0, at));
          h.SetLogText(log.substr(at));
        }
        ASSERT_EQ(h.Scan(), std::nullopt);
        ExpectSameHistory(h, whole);
        if (HasFailure()) return;
      }
}

}  // namespace
}  // namespace vamo
