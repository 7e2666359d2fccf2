#include "scan/status_log_scanner.h"

#include <gtest/gtest.h>

#include "base/packed_date_time.h"
#include "support/call_files.h"
#include "support/status_log_scan_harness.h"

namespace vamo {
namespace {

using testing::LogLine;
using testing::ScanHarness;
using Lines = std::vector<std::string>;

// Today in the harness is 15 Dec 1993.
PackedDateTime Dec(int day, int hour, int minute, int second) {
  return PackDateTime(1993, 12, day, hour, minute, second);
}

// One outbound call to address, connected at hh:mm:ss and ended 30 s later.
Lines OutboundCall(const std::string& day, const std::string& time,
                   const std::string& address) {
  const std::string d = day + " Dec ";
  const int h = std::stoi(time.substr(0, 2));
  const int m = std::stoi(time.substr(3, 2));
  char end[16];
  std::snprintf(end, sizeof end, "%02d:%02d:30", h, m);
  return {LogLine('+', d + time, "Dialing " + address),
          LogLine(':', d + time, "Connect 9600"),
          LogLine(':', d + time, "Remote System (" + address + ")"),
          LogLine('*', d + end, "End of connection attempt")};
}

// An outbound call to 2:2/2 on 15 Dec, connected at 10:00:10.
Lines CallUnderWay() {
  return {LogLine('+', "15 Dec 10:00:00", "Dialing 2:2/2"),
          LogLine(':', "15 Dec 10:00:10", "Connect 9600"),
          LogLine(':', "15 Dec 10:00:11", "Remote (2:2/2)")};
}

Lines Join(std::initializer_list<Lines> parts) {
  Lines all;
  for (const Lines& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// ---- Start and end of a scan ----------------------------------------------

// Nothing scanned: cron must see the run fail.
TEST(ScanFilesTest, MissingLogEndsTheRunWithExitCodeOne) {
  ScanHarness h;
  const MaybeRunEnd end = h.Scan();
  ASSERT_TRUE(end.has_value());
  EXPECT_EQ(end->exitCode, 1);
  EXPECT_EQ(h.fake.console.errors, "Can't find/open /mail/BINKLEY.LOG\n");
  // No empty call file is left behind, and so no mark that would hide the
  // older lines of a log that turns up later.
  EXPECT_TRUE(h.fake.files.files.empty());
}

// A log that is there but cannot be read is not said to be missing.
TEST(ScanFilesTest, UnreadableLogIsSaidWithTheReasonAndEndsTheRunWithExitCodeOne) {
  ScanHarness h;
  h.SetLog(OutboundCall("15", "10:00:00", "2:2/2"));
  h.fake.files.unopenable.insert(h.settings.statusLogPath);
  const MaybeRunEnd end = h.Scan();
  ASSERT_TRUE(end.has_value());
  EXPECT_EQ(end->exitCode, 1);
  EXPECT_EQ(h.fake.console.text, "Can't read /mail/BINKLEY.LOG: Permission denied\n");
}

TEST(ScanFilesTest, EmptyInboundFileIsDeletedOutboundFileKeptWithTheMark) {
  ScanHarness h;
  h.SetLog({LogLine(' ', "15 Dec 09:00:00", "Begin, BinkleyTerm"),
            LogLine(' ', "15 Dec 09:00:03", "Waiting for calls")});
  EXPECT_FALSE(h.Scan().has_value());
  EXPECT_FALSE(h.fake.files.Has(h.settings.inboundPath));
  ASSERT_TRUE(h.fake.files.Has(h.settings.outboundPath));
  EXPECT_TRUE(h.Outbound().empty());
  EXPECT_EQ(h.ResumeMark(), Dec(15, 9, 0, 3));
  EXPECT_FALSE(h.fake.files.Has(h.settings.dayPath));  // nothing happened
}

TEST(ScanFilesTest, BothCallFilesGetTheStampOfTheLastLine) {
  ScanHarness h;
  h.SetLog({LogLine('#', "15 Dec 09:00:00", "Ring"),
            LogLine(':', "15 Dec 09:00:10", "Connect 2400"),
            LogLine(':', "15 Dec 09:00:12", "Caller (2:2/2)"),
            LogLine('*', "15 Dec 09:01:00", "End of connection attempt"),
            LogLine(' ', "15 Dec 09:05:00", "Waiting for calls")});
  h.Scan();
  ASSERT_EQ(h.Inbound().size(), 1u);
  EXPECT_EQ(h.fake.files.StampOf(h.settings.inboundPath), Dec(15, 9, 5, 0));
  EXPECT_EQ(h.ResumeMark(), Dec(15, 9, 5, 0));
}

TEST(ScanFilesTest, LogWithoutStampedLineLeavesTheMark) {
  const Lines logs[] = {{}, {"ab", "", "x"}};
  for (const Lines& log : logs) {
    ScanHarness h;
    h.fake.files.Put(h.settings.outboundPath, "", Dec(14, 8, 0, 0));
    h.SetLog(log);
    h.Scan();
    EXPECT_EQ(h.ResumeMark(), Dec(14, 8, 0, 0)) << log.size();

    ScanHarness fresh;  // a new outbound file keeps "read everything"
    fresh.SetLog(log);
    fresh.Scan();
    EXPECT_EQ(fresh.ResumeMark(), 0u) << log.size();
  }
}

TEST(ScanFilesTest, WithoutTheOutboundFileNothingIsTakenTwice) {
  ScanHarness h;
  h.fake.files.unopenable.insert(h.settings.outboundPath);
  h.SetLog({LogLine('#', "15 Dec 09:00:00", "Ring"),
            LogLine(':', "15 Dec 09:00:10", "Connect 2400"),
            LogLine(':', "15 Dec 09:00:12", "Caller (2:2/2)"),
            LogLine('*', "15 Dec 09:01:00", "End of connection attempt")});
  EXPECT_EQ(h.Scan(), RunEnd{1});
  EXPECT_EQ(h.fake.console.text,
            "Can't open or create " + h.settings.outboundPath + ": Permission denied\n");
  EXPECT_TRUE(h.Inbound().empty());
  EXPECT_TRUE(h.Days().empty());
}

// A history file that cannot be kept up to date is said in one line naming
// it and the run ends with exit code 1; a call file that fails leaves the
// resume mark where it was, so no call is lost for good.
TEST(ScanFilesTest, HistoryFailuresAreSaidAndEndTheRun) {
  enum Fault { kUnopenable, kFailingWrites, kFailingStamp, kFailingDelete };
  struct Case {
    Fault fault;
    std::string file;  // which of the three history files
    bool inboundCall;
    std::string message;
    std::string reason{};  // the system's words, where the file system gives them
  };
  const std::vector<Case> cases = {
      {kUnopenable, "in", true, "Can't open or create ", ": Permission denied"},
      {kFailingWrites, "out", false, "Can't write "},
      {kFailingWrites, "in", true, "Can't write "},
      {kFailingWrites, "day", false, "Can't write "},
      {kFailingStamp, "out", false, "Can't set the time stamp of "},
      {kFailingStamp, "in", true, "Can't set the time stamp of "},
      {kFailingDelete, "in", false, "Can't delete "},
  };
  for (const Case& c : cases) {
    ScanHarness h;
    const std::string& path = c.file == "in"    ? h.settings.inboundPath
                              : c.file == "out" ? h.settings.outboundPath
                                                : h.settings.dayPath;
    h.fake.files.Put(h.settings.outboundPath, "", 0);
    auto& files = h.fake.files;
    switch (c.fault) {
      case kUnopenable: files.unopenable.insert(path); break;
      case kFailingWrites: files.failingWrites.insert(path); break;
      case kFailingStamp: files.failingStamps.insert(path); break;
      case kFailingDelete: files.failingDeletes.insert(path); break;
    }
    if (c.inboundCall) {
      h.SetLog({LogLine('#', "15 Dec 09:00:00", "Ring"),
                LogLine(':', "15 Dec 09:00:10", "Connect 2400"),
                LogLine(':', "15 Dec 09:00:12", "Caller (2:2/2)"),
                LogLine('*', "15 Dec 09:01:00", "End of connection attempt")});
    } else {
      h.SetLog(OutboundCall("15", "10:00:00", "2:2/2"));
    }
    EXPECT_EQ(h.Scan(), RunEnd{1}) << c.message << c.file;
    EXPECT_EQ(h.fake.console.text, c.message + path + c.reason + "\n") << c.file;
    // The last day's totals are written after the mark is set.
    const bool beforeTheMark = c.fault == kUnopenable ||
                               (c.fault == kFailingWrites && c.file != "day");
    if (beforeTheMark) {
      EXPECT_EQ(h.ResumeMark(), 0u) << c.message << c.file;
    }
  }
}

TEST(ScanFilesTest, RecordsAreAppendedBehindTheOldOnes) {
  ScanHarness h;
  h.SetLog(OutboundCall("15", "10:00:00", "2:2/2"));
  h.Scan();
  h.SetLog(Join({OutboundCall("15", "10:00:00", "2:2/2"),
                 OutboundCall("15", "11:00:00", "3:3/3")}));
  h.Scan();
  const auto calls = h.Outbound();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].net, 2);
  EXPECT_EQ(calls[1].net, 3);
}

TEST(ScanFilesTest, ManyCallsArriveWholeAndInOrder) {
  ScanHarness h;
  Lines log;
  for (int i = 0; i < 1300; ++i) {
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "15 Dec %02d:%02d:00", i / 60, i % 60);
    const std::string start = i % 3 == 0 ? LogLine('#', stamp, "Ring")
                                         : LogLine('+', stamp, "Dialing 2:2/2");
    std::snprintf(stamp, sizeof stamp, "15 Dec %02d:%02d:40", i / 60, i % 60);
    log.insert(log.end(), {start, LogLine(':', stamp, "Connect 2400"),
                           LogLine(':', stamp, "Remote (2:2/2)"),
                           LogLine('*', stamp, "End of connection attempt")});
  }
  h.SetLog(log);
  h.Scan();
  const auto in = h.Inbound();
  const auto out = h.Outbound();
  ASSERT_EQ(in.size(), 434u);
  ASSERT_EQ(out.size(), 866u);
  for (std::size_t i = 1; i < in.size(); ++i) EXPECT_LT(in[i - 1].endTime, in[i].endTime) << i;
  for (std::size_t i = 1; i < out.size(); ++i) EXPECT_LT(out[i - 1].endTime, out[i].endTime) << i;
}

// ---- Which lines are read --------------------------------------------------

TEST(ScanSkipTest, LinesOfTwoCharactersOrFewerAreSkipped) {
  ScanHarness h;
  Lines log = OutboundCall("15", "10:00:00", "2:2/2");
  // Read as stamps these would be day 0 and split the day.
  log.insert(log.begin() + 1, "ab");
  log.insert(log.begin() + 1, "*");
  log.insert(log.begin() + 1, "");
  h.SetLog(log);
  h.Scan();
  ASSERT_EQ(h.Outbound().size(), 1u);
  EXPECT_EQ(h.Outbound()[0].net, 2);
  ASSERT_EQ(h.Days().size(), 1u);
  EXPECT_EQ(h.Days()[0].connects, 1);
}

// The earlier scan that left the mark took the call that ended at 10:00:01.
TEST(ScanSkipTest, LinesUpToTheResumeMarkAreSkippedAlsoInTheSameTwoSeconds) {
  ScanHarness h;
  CallRecord taken;
  taken.endTime = Dec(15, 10, 0, 1);
  taken.zone = taken.net = taken.node = 2;
  taken.seconds = 51;
  h.fake.files.PutBytes(h.settings.outboundPath, testing::CallFileBytes({taken}),
                        Dec(15, 10, 0, 0));
  h.SetLog({LogLine('+', "15 Dec 09:59:00", "Dialing 2:2/2"),
            LogLine(':', "15 Dec 09:59:10", "Connect 9600"),
            LogLine(':', "15 Dec 09:59:11", "Remote (2:2/2)"),
            LogLine('*', "15 Dec 10:00:01", "End of connection attempt"),
            LogLine('+', "15 Dec 10:00:02", "Dialing 3:3/3"),
            LogLine(':', "15 Dec 10:00:05", "Connect 9600"),
            LogLine(':', "15 Dec 10:00:06", "Remote (3:3/3)"),
            LogLine('*', "15 Dec 10:00:30", "End of connection attempt")});
  h.Scan();
  const auto calls = h.Outbound();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0], taken);
  EXPECT_EQ(calls[1].zone, 3);
  EXPECT_EQ(calls[1].seconds, 25);
  ASSERT_EQ(h.Days().size(), 1u);
  EXPECT_EQ(h.Days()[0].connects, 1);
  EXPECT_EQ(h.Days()[0].outboundCalls, 1);
}

// Without its resume point (deleted, or a history from a backup) a scan
// goes on from the resume mark. A call that was under way when the last
// scan ran started before the mark: its start, connect and transfers are
// followed, so it is recorded as one scan would record it; the calls and
// totals before the mark are not counted again.
TEST(ScanSkipTest, ACallUnderWayAtTheResumeMarkIsRecordedWhole) {
  const Lines before = Join({OutboundCall("15", "09:00:00", "3:3/3"), CallUnderWay(),
                             {LogLine('+', "15 Dec 10:00:12", "CPS: 100 (2000 bytes)"),
                              LogLine('*', "15 Dec 10:00:12", "Received-Z 0001.PKT")}});
  const Lines after = {LogLine('+', "15 Dec 10:00:20", "CPS: 200 (4000 bytes)"),
                       LogLine('*', "15 Dec 10:00:20", "Sent-Z 0002.PKT"),
                       LogLine('*', "15 Dec 10:00:25", "End of connection attempt")};
  ScanHarness once;
  once.SetLog(Join({before, after}));
  ASSERT_EQ(once.Scan(), std::nullopt);

  ScanHarness h;
  h.SetLog(before);
  ASSERT_EQ(h.Scan(), std::nullopt);
  ASSERT_TRUE(h.fake.files.Delete(h.settings.resumePointPath));
  h.SetLog(Join({before, after}));
  ASSERT_EQ(h.Scan(), std::nullopt);

  ASSERT_EQ(h.Outbound().size(), 2u);
  const CallRecord call = h.Outbound()[1];
  EXPECT_EQ(call.zone, 2);
  EXPECT_EQ(call.node, 2);
  EXPECT_EQ(call.seconds, 15);
  EXPECT_EQ(call.bytesReceived, 2000);
  EXPECT_EQ(call.bytesSent, 4000);
  EXPECT_EQ(call.filesReceived, 1);
  EXPECT_EQ(call.filesSent, 1);
  EXPECT_EQ(call.highCps, 200);
  EXPECT_EQ(h.Outbound(), once.Outbound());
  EXPECT_EQ(h.Days(), once.Days());
}

// The mark is the stamp of the last line read; the mailer may write more
// lines in that same second after the scan. A scan by the mark, stopped
// before any line of this log, records what one scan does: a call whose
// "End of" line came in the mark's second after the last scan is new, one
// whose file ends with it is not.
TEST(ScanSkipTest, AScanByTheMarkCutAtAnyLineRecordsWhatOneScanDoes) {
  const Lines log = {
      LogLine('+', "15 Dec 10:00:00", "Dialing 2:2/2"),
      LogLine(':', "15 Dec 10:00:10", "Connect 9600"),
      LogLine(':', "15 Dec 10:00:11", "Remote (2:2/2)"),
      LogLine('+', "15 Dec 10:00:20", "CPS: 200 (4000 bytes)"),
      LogLine('*', "15 Dec 10:00:20", "Sent-Z 0002.PKT"),
      LogLine('*', "15 Dec 10:00:20", "End of connection attempt"),
      LogLine('#', "15 Dec 10:00:21", "Ring"),
      LogLine(':', "15 Dec 10:00:21", "Connect 9600"),
      LogLine('*', "15 Dec 10:00:21", "Caller (3:3/3)"),
      LogLine('*', "15 Dec 10:00:21", "End of WaZOO/EMSI Session."),
      LogLine('+', "15 Dec 10:00:21", "Dialing 4:4/4"),
      LogLine(':', "15 Dec 10:00:40", "Connect 9600"),
      LogLine(':', "15 Dec 10:00:40", "Remote (4:4/4)"),
      LogLine('*', "15 Dec 10:00:41", "End of connection attempt"),
      LogLine('+', "15 Dec 10:00:41", "Dialing 5:5/5"),
      LogLine('*', "15 Dec 10:00:50", "End of connection attempt")};
  ScanHarness once;
  once.SetLog(log);
  ASSERT_EQ(once.Scan(), std::nullopt);
  ASSERT_EQ(once.Outbound().size(), 3u);
  ASSERT_EQ(once.Inbound().size(), 1u);
  for (std::size_t cut = 1; cut < log.size(); ++cut) {
    ScanHarness h;
    h.SetLog(Lines(log.begin(), log.begin() + static_cast<std::ptrdiff_t>(cut)));
    ASSERT_EQ(h.Scan(), std::nullopt) << cut;
    ASSERT_TRUE(h.fake.files.Delete(h.settings.resumePointPath)) << cut;
    h.SetLog(log);
    ASSERT_EQ(h.Scan(), std::nullopt) << cut;
    EXPECT_EQ(h.Outbound(), once.Outbound()) << "cut after line " << cut;
    EXPECT_EQ(h.Inbound(), once.Inbound()) << "cut after line " << cut;
  }
}

TEST(ScanSkipTest, UnchangedLogAppendsNothing) {
  ScanHarness h;
  h.SetLog(Join({OutboundCall("14", "10:00:00", "2:2/2"),
                 {LogLine('#', "15 Dec 09:00:00", "Ring"),
                  LogLine(':', "15 Dec 09:00:10", "Connect 2400"),
                  LogLine(':', "15 Dec 09:00:12", "Caller (2:2/2)"),
                  LogLine('*', "15 Dec 09:01:00", "End of connection attempt")}}));
  h.Scan();
  const auto files = h.fake.files.files;
  const int changes = h.fake.files.changes;
  h.Scan();
  for (const auto& [path, file] : files) {
    EXPECT_EQ(h.fake.files.Bytes(path), file.bytes) << path;
    EXPECT_EQ(h.fake.files.StampOf(path), file.stamp) << path;
  }
  // Nothing is written at all, not even a journal: a cron job every few
  // minutes costs no disk writes while the mailer is idle.
  EXPECT_EQ(h.fake.files.changes, changes);
  EXPECT_EQ(h.fake.files.files.size(), files.size());
}

TEST(ScanSkipTest, UnterminatedLastLineIsLeftForTheNextScan) {
  ScanHarness h;
  const Lines first = OutboundCall("15", "10:00:00", "2:2/2");
  std::string text;
  for (const std::string& line : first) text += line + "\n";
  // The mailer is still writing the "Ring" line of the next call.
  h.SetLogText(text + "# 15 Dec 10:05:00 BINK Rin");
  h.Scan();
  ASSERT_EQ(h.Outbound().size(), 1u);
  EXPECT_EQ(h.ResumeMark(), Dec(15, 10, 0, 30));

  h.SetLogText(text + LogLine('#', "15 Dec 10:05:00", "Ring") + "\n" +
               LogLine(':', "15 Dec 10:05:10", "Connect 2400") + "\n" +
               LogLine(':', "15 Dec 10:05:12", "Caller (3:3/3)") + "\n" +
               LogLine('*', "15 Dec 10:06:00", "End of connection attempt") + "\n");
  h.Scan();
  EXPECT_EQ(h.Outbound().size(), 1u);
  ASSERT_EQ(h.Inbound().size(), 1u);
  EXPECT_EQ(h.Inbound()[0].net, 3);
  EXPECT_EQ(h.Inbound()[0].seconds, 50);
}

// ---- Call starts ------------------------------------------------------------

TEST(ScanCallStartTest, DirectionComesFromTheStartLine) {
  struct Case {
    std::string start;
    bool inbound;
  } cases[] = {
      {LogLine('#', "15 Dec 10:00:00", "Ring"), true},  // 27 characters
      {LogLine('#', "15 Dec 10:00:00", "Ring "), false},
      {LogLine('#', "15 Dec 10:00:00", "Ringing"), false},
      {LogLine(' ', "15 Dec 10:00:00", "Incoming call"), true},
      {LogLine(' ', "15 Dec 10:00:00", "Incoming"), false},
      {LogLine('+', "15 Dec 10:00:00", "Dialing 2:2/2"), false},
  };
  for (const Case& c : cases) {
    ScanHarness h;  // before the first call start the direction is outbound
    h.SetLog({c.start, LogLine(':', "15 Dec 10:00:10", "Connect 2400"),
              LogLine(':', "15 Dec 10:00:12", "Caller (2:2/2)"),
              LogLine('*', "15 Dec 10:01:00", "End of connection attempt")});
    h.Scan();
    EXPECT_EQ(h.Inbound().size(), c.inbound ? 1u : 0u) << c.start;
    EXPECT_EQ(h.Outbound().size(), c.inbound ? 0u : 1u) << c.start;
    ASSERT_EQ(h.Days().size(), 1u) << c.start;
    EXPECT_EQ(h.Days()[0].inboundCalls, c.inbound ? 1 : 0) << c.start;
    EXPECT_EQ(h.Days()[0].outboundCalls, c.inbound ? 0 : 1) << c.start;
  }
}

TEST(ScanCallStartTest, CallStartClearsTheCountersButNotTheRest) {
  ScanHarness h;
  h.SetLog(Join({CallUnderWay(),
                 {LogLine('+', "15 Dec 10:00:20", "CPS: 900 (5000 bytes)"),
                  LogLine('*', "15 Dec 10:00:20", "Sent-Z X.PKT"),
                  LogLine('*', "15 Dec 10:00:40", "End of connection attempt"),
                  // No "Connect" in the next call: start time and address stay.
                  LogLine('#', "15 Dec 10:05:00", "Ring"),
                  LogLine('*', "15 Dec 10:05:10", "End of connection attempt")}}));
  h.Scan();
  ASSERT_EQ(h.Inbound().size(), 1u);
  const CallRecord call = h.Inbound()[0];
  EXPECT_EQ(call.net, 2);
  EXPECT_EQ(call.seconds, 300);
  EXPECT_EQ(call.bytesSent, 0);
  EXPECT_EQ(call.filesSent, 0);
  EXPECT_EQ(call.highCps, 0);
}

// ---- Connect and the remote system ----------------------------------------

TEST(ScanConnectTest, AddressIsTakenFromTheLineAfterConnectOrBehindChatter) {
  struct Case {
    Lines afterConnect;
    NodeAddress address;
  } cases[] = {
      {{LogLine(':', "15 Dec 10:00:11", "Fido (2:240/5)")}, {2, 240, 5, 0}},
      {{LogLine(':', "15 Dec 10:00:11", "Fido (2:240/5.7@fidonet)")}, {2, 240, 5, 7}},
      {{LogLine(':', "15 Dec 10:00:11", "The (Big) Hub (1:2/3)")}, {1, 2, 3, 0}},
      {{LogLine(':', "15 Dec 10:00:11", "No address given")}, {0, 0, 0, 0}},
      {{LogLine(':', "15 Dec 10:00:11", "Intro: hello"),
        LogLine(':', "15 Dec 10:00:12", "Fido (2:240/5)")}, {2, 240, 5, 0}},
      {{LogLine(':', "15 Dec 10:00:11", "CRC error (7:7/7)"),
        LogLine(':', "15 Dec 10:00:12", "Fido (2:240/5)")}, {2, 240, 5, 0}},
      {{LogLine(':', "15 Dec 10:00:11", "Modem V.42bis"),
        LogLine(':', "15 Dec 10:00:12", "Fido (2:240/5)")}, {2, 240, 5, 0}},
      {{LogLine(':', "15 Dec 10:00:11", "Timeout"),
        LogLine(':', "15 Dec 10:00:12", "Fido (2:240/5)")}, {2, 240, 5, 0}},
      // "Modem" needs its blank; then the line itself is the remote system.
      {{LogLine(':', "15 Dec 10:00:11", "Modems (3:3/3)"),
        LogLine(':', "15 Dec 10:00:12", "Fido (2:240/5)")}, {3, 3, 3, 0}},
  };
  for (const Case& c : cases) {
    ScanHarness h;
    Lines log = {LogLine('+', "15 Dec 10:00:00", "Dialing"),
                 LogLine(':', "15 Dec 10:00:10", "Connect 9600")};
    log.insert(log.end(), c.afterConnect.begin(), c.afterConnect.end());
    log.push_back(LogLine('*', "15 Dec 10:01:00", "End of connection attempt"));
    h.SetLog(log);
    h.Scan();
    ASSERT_EQ(h.Outbound().size(), 1u) << c.afterConnect[0];
    const CallRecord call = h.Outbound()[0];
    EXPECT_EQ((NodeAddress{static_cast<std::uint16_t>(call.zone),
                           static_cast<std::uint16_t>(call.net),
                           static_cast<std::uint16_t>(call.node),
                           static_cast<std::uint16_t>(call.point)}),
              c.address)
        << c.afterConnect[0];
    ASSERT_EQ(h.questions.size(), 1u);
    EXPECT_EQ(h.questions[0].address, c.address) << c.afterConnect[0];
  }
}

TEST(ScanConnectTest, RingOrSpawningAfterConnectTakesNoAddress) {
  struct Case {
    std::string lineA;
    std::int16_t humanCallers;
  } cases[] = {
      {LogLine('#', "15 Dec 11:00:11", "Ring"), 0},
      {LogLine('+', "15 Dec 11:00:11", "Spawning BBS"), 1},
  };
  for (const Case& c : cases) {
    ScanHarness h;
    h.SetLog(Join({OutboundCall("15", "10:00:00", "2:2/2"),
                   {LogLine(':', "15 Dec 11:00:10", "Connect 2400"), c.lineA,
                    LogLine(':', "15 Dec 11:00:12", "Caller (3:3/3)"),
                    LogLine('*', "15 Dec 11:01:00", "End of connection attempt")}}));
    h.Scan();
    // The "Ring" did not start a call: the second call is outbound again,
    // with the address of the first one.
    ASSERT_EQ(h.Outbound().size(), 2u) << c.lineA;
    EXPECT_TRUE(h.Inbound().empty()) << c.lineA;
    EXPECT_EQ(h.Outbound()[1].net, 2) << c.lineA;
    EXPECT_EQ(h.Outbound()[1].seconds, 50) << c.lineA;
    ASSERT_EQ(h.Days().size(), 1u);
    EXPECT_EQ(h.Days()[0].connects, 2) << c.lineA;
    EXPECT_EQ(h.Days()[0].humanCallers, c.humanCallers) << c.lineA;
  }
}

TEST(ScanConnectTest, EndOfDirectlyAfterConnectIsTakenAsTheRemoteLine) {
  ScanHarness h;
  h.SetLog({LogLine('+', "15 Dec 10:00:00", "Dialing 2:2/2"),
            LogLine(':', "15 Dec 10:00:10", "Connect 9600"),
            LogLine('*', "15 Dec 10:00:20", "End of connection attempt")});
  h.Scan();
  EXPECT_TRUE(h.Outbound().empty());
  ASSERT_EQ(h.Days().size(), 1u);
  EXPECT_EQ(h.Days()[0].connects, 1);
  EXPECT_EQ(h.Days()[0].outboundCalls, 0);
  // The mark covers the "End of" read with the Connect: a rescan must not
  // find it as a new line and record the call after all.
  EXPECT_EQ(h.ResumeMark(), Dec(15, 10, 0, 20));
  h.Scan();
  EXPECT_TRUE(h.Outbound().empty());
  EXPECT_EQ(h.Days()[0].connects, 1);
}

// ---- Transfers --------------------------------------------------------------

TEST(ScanTransferTest, ReceivedAndSentFilesCountOnTheirSides) {
  ScanHarness h;
  h.SetLog(Join({CallUnderWay(),
                 {LogLine('+', "15 Dec 10:00:20", "CPS: 900 (5000 bytes)"),
                  LogLine('*', "15 Dec 10:00:20", "Received-Z IN.PKT"),
                  LogLine('+', "15 Dec 10:00:30", "CPS: 1100 (7000 bytes)"),
                  LogLine('*', "15 Dec 10:00:30", "Sent-Z OUT.PKT"),
                  LogLine('+', "15 Dec 10:00:35", "CPS: 300 (100 bytes)"),
                  LogLine('*', "15 Dec 10:00:35", "Sent-Z MORE.PKT"),
                  LogLine('*', "15 Dec 10:00:40", "End of connection attempt")}}));
  h.Scan();
  ASSERT_EQ(h.Outbound().size(), 1u);
  const CallRecord call = h.Outbound()[0];
  EXPECT_EQ(call.bytesReceived, 5000);
  EXPECT_EQ(call.bytesSent, 7100);
  EXPECT_EQ(call.filesReceived, 1);
  EXPECT_EQ(call.filesSent, 2);
  EXPECT_EQ(call.highCps, 1100);
  ASSERT_EQ(h.Days().size(), 1u);
  const DayRecord day = h.Days()[0];
  EXPECT_EQ(day.filesReceived, 1);
  EXPECT_EQ(day.filesSent, 2);
  EXPECT_EQ(day.bytesReceived, 5000);
  EXPECT_EQ(day.bytesSent, 7100);
}

TEST(ScanTransferTest, NoSizeMeansTheNextLineIsNotTakenAlong) {
  const char* sizes[] = {"0", "none", "-7", ""};
  for (const char* size : sizes) {
    ScanHarness h;
    h.SetLog(Join({CallUnderWay(),
                   {LogLine('+', "15 Dec 10:00:20",
                            std::string("CPS: 900 (") + size + " bytes)"),
                    LogLine('*', "15 Dec 10:00:20", "Received-Z IN.PKT"),
                    LogLine('*', "15 Dec 10:00:40", "End of connection attempt")}}));
    h.Scan();
    ASSERT_EQ(h.Outbound().size(), 1u) << size;
    EXPECT_EQ(h.Outbound()[0].filesReceived, 0) << size;
    EXPECT_EQ(h.Outbound()[0].bytesReceived, 0) << size;
    EXPECT_EQ(h.Outbound()[0].highCps, 900) << size;
  }
}

TEST(ScanTransferTest, EndOfAfterATransferLineEndsTheCallOnce) {
  ScanHarness h;
  h.SetLog(Join({CallUnderWay(),
                 {LogLine('+', "15 Dec 10:00:20", "CPS: 900 (5000 bytes)"),
                  LogLine('*', "15 Dec 10:00:22", "End of connection attempt")}}));
  h.Scan();
  ASSERT_EQ(h.Outbound().size(), 1u);
  // The call ends at the stamp of the transfer line, the last one read.
  EXPECT_EQ(h.Outbound()[0].endTime, Dec(15, 10, 0, 20));
  EXPECT_EQ(h.Outbound()[0].seconds, 10);
  // The mark covers the "End of" read along with the transfer line.
  EXPECT_EQ(h.ResumeMark(), Dec(15, 10, 0, 22));
  h.Scan();
  EXPECT_EQ(h.Outbound().size(), 1u);
}

TEST(ScanTransferTest, StarredEndOfHoldingBytesEndsItsCallOnce) {
  const char* sizes[] = {"0", "-1", "x"};
  for (const char* size : sizes) {
    ScanHarness h;
    h.SetLog(Join({CallUnderWay(),
                   {LogLine('*', "15 Dec 10:00:40",
                            std::string("End of session (") + size + " bytes)"),
                    LogLine(' ', "15 Dec 10:00:41", "Waiting for calls")}}));
    h.Scan();
    EXPECT_EQ(h.Outbound().size(), 1u) << size;
  }
}

TEST(ScanTransferTest, EndOfLinesTakenAlongByTransfersEachEndACall) {
  ScanHarness h;
  h.SetLog(Join({CallUnderWay(),
                 {LogLine('+', "15 Dec 10:00:20", "CPS: 900 (5000 bytes)"),
                  LogLine('*', "15 Dec 10:00:21", "End of session (10 bytes)"),
                  LogLine('*', "15 Dec 10:00:22", "End of session (0 bytes)"),
                  LogLine(' ', "15 Dec 10:00:23", "Waiting for calls")}}));
  h.Scan();
  EXPECT_EQ(h.Outbound().size(), 2u);
  EXPECT_EQ(h.ResumeMark(), Dec(15, 10, 0, 23));
}

TEST(ScanCallEndTest, EndOfWithoutStarDoesNotEndACall) {
  ScanHarness h;
  h.SetLog(Join({CallUnderWay(),
                 {LogLine('+', "15 Dec 10:00:40", "End of connection attempt"),
                  LogLine(' ', "15 Dec 10:00:41", "End of connection attempt")}}));
  h.Scan();
  EXPECT_TRUE(h.Outbound().empty());
}

// ---- The record of a call --------------------------------------------------

TEST(ScanCallEndTest, DurationRunsOverMidnightAndRoundsToSeconds) {
  struct Case {
    std::string connect, end;
    std::uint16_t seconds;
  } cases[] = {
      {"15 Dec 10:00:00", "15 Dec 10:01:01", 61},
      {"15 Dec 10:00:01", "15 Dec 10:00:02", 1},  // same two-second step
      {"14 Dec 23:59:30", "15 Dec 00:00:40", 70},
      {"15 Dec 10:00:00", "15 Dec 10:00:00", 0},
      {"14 Dec 10:00:00", "15 Dec 09:59:59", 86399 - 65536},  // 16 bits
  };
  for (const Case& c : cases) {
    ScanHarness h;
    h.SetLog({LogLine('+', c.connect, "Dialing 2:2/2"),
              LogLine(':', c.connect, "Connect 9600"),
              LogLine(':', c.connect, "Remote (2:2/2)"),
              LogLine('*', c.end, "End of connection attempt")});
    h.Scan();
    ASSERT_EQ(h.Outbound().size(), 1u) << c.end;
    EXPECT_EQ(h.Outbound()[0].seconds, c.seconds) << c.connect << " " << c.end;
  }
}

TEST(ScanCallEndTest, CostIsAskedForWithTheEndOfTheCall) {
  ScanHarness h;
  h.settings.taskNumber = 0x1234;
  h.SetLog({LogLine('+', "14 Dec 23:59:30", "Dialing 2:2/2"),
            LogLine(':', "14 Dec 23:59:30", "Connect 9600"),
            LogLine(':', "14 Dec 23:59:31", "Remote (2:240/5.7)"),
            LogLine('*', "15 Dec 01:00:40", "End of connection attempt")});
  h.Scan();
  ASSERT_EQ(h.questions.size(), 1u);
  const CallEnd q = h.questions[0];
  EXPECT_EQ(q.seconds, 3670);
  EXPECT_EQ(q.address, (NodeAddress{2, 240, 5, 7}));
  EXPECT_EQ(q.day, 15);
  EXPECT_EQ(q.month, 12);
  EXPECT_EQ(q.year, 1993);
  EXPECT_EQ(q.hour, 1);
  ASSERT_EQ(h.Outbound().size(), 1u);
  const CallRecord call = h.Outbound()[0];
  EXPECT_EQ(call.cost, ScanHarness::Price(15, 1));
  EXPECT_EQ(call.task, 0x34);
  EXPECT_EQ(call.endTime, Dec(15, 1, 0, 40));
}

// ---- Day totals --------------------------------------------------------------

TEST(ScanDayTest, NewDayHandsOnTheTotalsOfTheDayBefore) {
  ScanHarness h;
  h.SetLog(Join({OutboundCall("13", "10:00:00", "2:2/2"),
                 OutboundCall("14", "10:00:00", "2:2/2"),
                 OutboundCall("14", "11:00:00", "2:2/2"),
                 OutboundCall("15", "10:00:00", "2:2/2")}));
  h.Scan();
  const auto days = h.Days();
  ASSERT_EQ(days.size(), 3u);
  EXPECT_EQ(days[0].day, Dec(13, 0, 0, 0));
  EXPECT_EQ(days[0].outboundCalls, 1);
  EXPECT_EQ(days[1].day, Dec(14, 0, 0, 0));
  EXPECT_EQ(days[1].outboundCalls, 2);
  EXPECT_EQ(days[1].connects, 2);
  EXPECT_EQ(days[2].day, Dec(15, 0, 0, 0));
  EXPECT_EQ(days[2].outboundCalls, 1);
}

TEST(ScanDayTest, TotalsOfTheLastDayAreWrittenWhateverDayItIs) {
  ScanHarness h;  // today is the 15th; the log ends on the 13th
  h.SetLog(OutboundCall("13", "10:00:00", "2:2/2"));
  h.Scan();
  ASSERT_EQ(h.Days().size(), 1u);
  EXPECT_EQ(h.Days()[0].day, Dec(13, 0, 0, 0));
  EXPECT_EQ(h.Days()[0].outboundCalls, 1);
  EXPECT_EQ(h.Days()[0].connects, 1);
}

TEST(ScanDayTest, PortionsOfOneDayAddUp) {
  ScanHarness h;
  const Lines first = OutboundCall("15", "10:00:00", "2:2/2");
  h.SetLog(first);
  h.Scan();
  h.SetLog(Join({first, OutboundCall("15", "11:00:00", "2:2/2")}));
  h.Scan();
  ASSERT_EQ(h.Days().size(), 1u);
  EXPECT_EQ(h.Days()[0].outboundCalls, 2);
  EXPECT_EQ(h.Days()[0].connects, 2);
}

// A day counts when it saw a connect or bytes of a call, however its sums
// wrap; its totals start again from zero at the next day either way.
TEST(ScanDayTest, ActivityIsCountedWithoutWrappingAndEveryDayStartsAtZero) {
  const auto bigCall = [](const std::string& day) {
    return Lines{LogLine('#', day + " Dec 09:00:00", "Ring"),
                 LogLine(':', day + " Dec 09:00:10", "Connect 2400"),
                 LogLine(':', day + " Dec 09:00:12", "Caller (2:2/2)"),
                 LogLine('+', day + " Dec 09:00:20", "CPS: 1 (2147483647 bytes)"),
                 LogLine('*', day + " Dec 09:00:20", "Received-Z A.PKT"),
                 LogLine('+', day + " Dec 09:00:30", "CPS: 1 (2147483647 bytes)"),
                 LogLine('*', day + " Dec 09:00:30", "Received-Z B.PKT"),
                 LogLine('*', day + " Dec 09:01:00", "End of connection attempt")};
  };
  // A call end without connect or bytes: no activity, yet counted.
  const Lines idle = {LogLine('+', "12 Dec 08:00:00", "Dialing 2:2/2"),
                      LogLine('*', "12 Dec 08:01:00", "End of connection attempt")};
  ScanHarness h;
  h.SetLog(Join({idle, bigCall("13"), OutboundCall("14", "10:00:00", "2:2/2")}));
  h.Scan();
  const auto days = h.Days();
  ASSERT_EQ(days.size(), 2u);
  EXPECT_EQ(days[0].day, Dec(13, 0, 0, 0));
  EXPECT_EQ(days[0].bytesReceived, -2) << "wraps, and still counts";
  EXPECT_EQ(days[0].inboundCalls, 1);
  EXPECT_EQ(days[0].outboundCalls, 0) << "the idle day of the 12th is not carried on";
  EXPECT_EQ(days[0].connects, 1);
  EXPECT_EQ(days[1].day, Dec(14, 0, 0, 0));
  EXPECT_EQ(days[1].outboundCalls, 1);
  EXPECT_EQ(days[1].filesReceived, 0);
}

// Only the day of month tells a day change, so the 5th of November and the
// 5th of December in a row make one day, filed under the key of its last
// line. Scanned in portions at any line, with the day file's last record of
// either key or of another day before, it ends as one scan leaves it.
TEST(ScanDayTest, ADayRunningIntoAnotherMonthEndsAsOneScanLeavesIt) {
  const Lines log = Join({OutboundCall("04", "10:00:00", "2:2/2"),
                          {LogLine('+', "05 Nov 10:00:00", "Dialing 2:2/2"),
                           LogLine(':', "05 Nov 10:00:10", "Connect 9600"),
                           LogLine(':', "05 Nov 10:00:11", "Remote (2:2/2)"),
                           LogLine('*', "05 Nov 10:00:40", "End of connection attempt"),
                           LogLine(':', "05 Dec 11:00:10", "Connect 9600"),
                           LogLine(':', "05 Dec 11:00:11", "Remote (3:3/3)"),
                           LogLine('*', "05 Dec 11:00:40", "End of connection attempt")},
                          OutboundCall("06", "10:00:00", "2:2/2")});
  const PackedDateTime keys[] = {Dec(1, 0, 0, 0), PackDateTime(1993, 11, 5, 0, 0, 0),
                                 Dec(5, 0, 0, 0)};
  // Also behind a torn record, which every day written cuts off.
  for (const std::size_t torn : {0, 7})
  for (const PackedDateTime olderKey : keys) {
    const auto history = [&](std::optional<std::size_t> cut) {
      ScanHarness h;
      DayRecord older;
      older.day = olderKey;
      older.connects = 40;
      const auto encoded = EncodeDayRecord(older);
      std::vector<std::uint8_t> bytes(encoded.begin(), encoded.end());
      bytes.resize(bytes.size() + torn, 0xEE);
      h.fake.files.PutBytes(h.settings.dayPath, bytes);
      // The 4th of December opens the log; its first call is left out by
      // keeping the mark at its start, so the day file's last record stays
      // the older one until the 5th.
      if (cut) {
        h.SetLog(Lines(log.begin() + 4, log.begin() + static_cast<std::ptrdiff_t>(*cut)));
        (void)h.Scan();
      }
      h.SetLog(Lines(log.begin() + 4, log.end()));
      EXPECT_FALSE(h.Scan().has_value());
      return h.fake.files.Bytes(h.settings.dayPath);
    };
    const auto once = history(std::nullopt);
    EXPECT_EQ(once.size() % kDayRecordSize, 0u) << "torn " << torn;
    for (std::size_t cut = 4; cut <= log.size(); ++cut)
      EXPECT_EQ(history(cut), once) << "older key " << olderKey << ", cut after line " << cut
                                    << ", torn " << torn;
  }
}

// A file cut off by a crash or a copy ends in part of a record; the scan says
// so once, and its next record goes over it.
TEST(ScanFilesTest, TornLastRecordIsSaid) {
  ScanHarness h;
  h.fake.files.PutBytes(h.settings.outboundPath, std::vector<std::uint8_t>(29 + 17, 1),
                        Dec(14, 0, 0, 0));
  h.fake.files.PutBytes(h.settings.dayPath, std::vector<std::uint8_t>(5, 2));
  h.SetLog(OutboundCall("15", "10:00:00", "2:2/2"));
  EXPECT_FALSE(h.Scan().has_value());
  EXPECT_EQ(h.fake.console.errors,
            "SAVEOUT.HIS ends in 17 bytes of a torn record; the next call record "
            "overwrites them\n"
            "TRANSFER.HIS ends in 5 bytes of a torn record; the next day record "
            "overwrites them\n");
  EXPECT_EQ(h.fake.files.Bytes(h.settings.outboundPath).size(), 2u * 29);
  EXPECT_EQ(h.Outbound()[1].net, 2);
  EXPECT_EQ(h.fake.files.Bytes(h.settings.dayPath).size(), 24u);
}

TEST(ScanDayTest, LogOverNewYearKeepsGrowingStamps) {
  ScanHarness h;
  h.settings.today = LocalDateTime{1994, 1, 2, 0, 9, 0, 0, 0};
  h.SetLog({LogLine('+', "31 Dec 23:50:00", "Dialing 2:2/2"),
            LogLine(':', "31 Dec 23:50:10", "Connect 9600"),
            LogLine(':', "31 Dec 23:50:11", "Remote (2:2/2)"),
            LogLine('*', "31 Dec 23:51:00", "End of connection attempt"),
            LogLine('+', "01 Jan 00:10:00", "Dialing 2:2/2"),
            LogLine(':', "01 Jan 00:10:10", "Connect 9600"),
            LogLine(':', "01 Jan 00:10:11", "Remote (2:2/2)"),
            LogLine('*', "01 Jan 00:11:00", "End of connection attempt")});
  h.Scan();
  h.Scan();  // nothing new
  const auto calls = h.Outbound();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].endTime, PackDateTime(1993, 12, 31, 23, 51, 0));
  EXPECT_EQ(calls[1].endTime, PackDateTime(1994, 1, 1, 0, 11, 0));
  const auto days = h.Days();
  ASSERT_EQ(days.size(), 2u);
  EXPECT_EQ(days[0].day, PackDateTime(1993, 12, 31, 0, 0, 0));
  EXPECT_EQ(days[1].day, PackDateTime(1994, 1, 1, 0, 0, 0));
  EXPECT_EQ(h.ResumeMark(), PackDateTime(1994, 1, 1, 0, 11, 0));
}

}  // namespace
}  // namespace vamo
