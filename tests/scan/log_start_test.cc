// A first scan on a system that has run for weeks: what logrotate still
// keeps of the log is read before the log, as one log.

#include "scan/log_start.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "history/resume_point.h"
#include "support/gzip_text.h"
#include "support/rotated_logs.h"
#include "support/status_log_scan_harness.h"

namespace vamo {
namespace {

using testing::CallLines;
using testing::FakeFileSystem;
using testing::Fixture;
using testing::Rotate;
using testing::ScanHarness;

// A log of either kind, by its lines (each with its line end).
struct Kind {
  const char* name;
  ScanHarness (*harness)();
  std::vector<std::string> lines;
  std::size_t held;  // lines at the end the mailer writes after the first scan

  std::string Text(std::size_t from, std::size_t to) const {
    std::string text;
    for (std::size_t i = from; i < to; ++i) text += lines[i];
    return text;
  }
};

std::vector<std::string> LinesWithEnds(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = text.find('\n', at);
    const std::size_t next = end == std::string::npos ? text.size() : end + 1;
    lines.push_back(text.substr(at, next - at));
    at = next;
  }
  return lines;
}

// Five calls over three days, the last one the mailer has yet to write.
Kind StatusLog() {
  std::vector<std::string> lines;
  for (const auto& [stamp, direction, address] :
       {std::tuple{"13 Dec 10:00", 'o', "2:240/5"}, std::tuple{"13 Dec 23:59", 'i', "2:246/1"},
        std::tuple{"14 Dec 08:15", 'o', "1:2/3"}, std::tuple{"14 Dec 19:40", 'i', "2:240/5.7"},
        std::tuple{"15 Dec 01:05", 'o', "2:240/5"}})
    for (const std::string& line : CallLines(stamp, direction, address)) lines.push_back(line + "\n");
  return {"status log", [] { return ScanHarness(); }, lines, 6};
}

// binkd's log; sessions run at once and straddle any cut.
Kind BinkdLog() {
  return {"binkd log", testing::BinkdHarness, LinesWithEnds(Fixture("binkd_a.log")), 20};
}

void ExpectSameHistory(const ScanHarness& h, const ScanHarness& once) {
  EXPECT_EQ(h.Outbound(), once.Outbound());
  EXPECT_EQ(h.Inbound(), once.Inbound());
  EXPECT_EQ(h.Days(), once.Days());
  EXPECT_EQ(h.ResumeMark(), once.ResumeMark());
  const std::string& remotes = h.settings.remoteSystemsPath;
  ASSERT_EQ(h.fake.files.Has(remotes), once.fake.files.Has(remotes));
  if (h.fake.files.Has(remotes)) {
    EXPECT_EQ(h.fake.files.Text(remotes), once.fake.files.Text(remotes));
  }
}

ScanHarness ScannedOnce(const Kind& kind, const std::string& text) {
  ScanHarness once = kind.harness();
  once.SetLogText(text);
  EXPECT_EQ(once.Scan(), std::nullopt);
  return once;
}

// <log>.2.gz, <log>.1 and the log, cut at any of several lines (amid a call
// or two sessions, or leaving a file empty), scanned first: one scan of
// their text. Its resume point is in the log, so the next scan goes on
// there once the mailer has written more, with the rotated files gone.
TEST(FirstScanTest, ReadsTheRotatedFilesOldestFirstThenTheLog) {
  for (const Kind& kind : {StatusLog(), BinkdLog()}) {
    const std::size_t n = kind.lines.size() - kind.held;
    const ScanHarness before = ScannedOnce(kind, kind.Text(0, n));
    const ScanHarness all = ScannedOnce(kind, kind.Text(0, kind.lines.size()));
    ASSERT_FALSE(before.Outbound().empty()) << kind.name;
    ASSERT_FALSE(before.Inbound().empty()) << kind.name;
    std::vector<std::size_t> cuts = {0, 1, 7, n / 3, n / 2, n / 2 + 1, n - 1, n};
    for (const std::size_t a : cuts)
      for (const std::size_t b : cuts) {
        if (b < a) continue;
        const std::string how = std::string(kind.name) + ", rotated after lines " +
                                std::to_string(a) + " and " + std::to_string(b);
        ScanHarness h = kind.harness();
        Rotate(h, {kind.Text(0, a), kind.Text(a, b)}, kind.Text(b, n));
        ASSERT_EQ(h.Scan(), std::nullopt) << how;
        EXPECT_EQ(h.fake.console.errors, "") << how;
        ExpectSameHistory(h, before);
        if (b < n) {
          const auto point = ReadResumePoint(h.fake.files, h.settings.resumePointPath);
          const auto log = h.fake.files.Open(h.settings.statusLogPath, OpenMode::kRead).file;
          ASSERT_TRUE(point && log) << how;
          EXPECT_EQ(point->log, CheckLog(*log, point->log.offset)) << how;
          h.fake.files.files.erase(h.settings.statusLogPath + ".1");
          h.fake.files.files.erase(h.settings.statusLogPath + ".2.gz");
        }
        h.SetLogText(kind.Text(b, kind.lines.size()));
        ASSERT_EQ(h.Scan(), std::nullopt) << how;
        ExpectSameHistory(h, all);
        if (::testing::Test::HasFailure()) return;
      }
  }
}

// A scan that found the log empty, or holding only binkd's empty first
// line, writes a point that fits nearly any log. logrotate may then rename
// and compress that log more than once before the next scan (weekly,
// delaycompress, a scan that did not run): the next scan still begins in
// the file the point was written for, wherever it is now, and reads every
// file after it - and no file before it again.
TEST(PointAtTheStartOfALog, IsFollowedThroughEveryRotationSince) {
  struct Step {
    std::vector<std::string> rotated;  // oldest first, as Rotate makes them
    std::string log;
  };
  for (const Kind& kind : {StatusLog(), BinkdLog()}) {
    const std::size_t n = kind.lines.size(), a = n / 4, b = n / 2, c = n * 3 / 4;
    // binkd begins each new log with an empty line.
    const std::string first = kind.Text(0, a), second = "\n" + kind.Text(a, b),
                      third = "\n" + kind.Text(b, c), rest = "\n" + kind.Text(c, n);
    // The empty line of a new log after first: a point at 1 naming first.
    const Step newLog = {{first}, "\n"};
    struct Case {
      const char* name;
      std::vector<Step> steps;  // each scanned
      std::string text;         // the history is that of one scan of it
    };
    const std::vector<Case> cases = {
        {"a first scan of an empty log, then two rotations",
         {{{}, ""}, {{second, third}, rest}},
         second + third + rest},
        {"a first scan of an empty log, then three rotations",
         {{{}, ""}, {{first, second, third}, rest}},
         first + second + third + rest},
        {"a new log, then more lines", {{{}, first}, newLog, {{first}, second}}, first + second},
        {"a new log, then one rotation",
         {{{}, first}, newLog, {{first, second}, third + rest}},
         first + second + third + rest},
        {"a new log, then two rotations",
         {{{}, first}, newLog, {{first, second, third}, rest}},
         first + second + third + rest},
        {"a new log, then two rotations and the oldest file deleted",
         {{{}, first}, newLog, {{second, third}, rest}},
         first + second + third + rest},
        {"a new log, then the log cut and written anew",
         {{{}, first}, newLog, {{first}, third + rest}},
         first + third + rest},
        // The point after <log>.1, read to its end: logrotate deletes that
        // file, the oldest, before the next scan.
        {"a scan before the mailer made its new log, then that file deleted",
         {{{}, first}, {{first}, "-"}, {{second, third}, rest}},
         first + second + third + rest},
    };
    for (const Case& k : cases) {
      const std::string how = std::string(kind.name) + ", " + k.name;
      SCOPED_TRACE(how);
      ScanHarness h = kind.harness();
      for (const Step& step : k.steps) {
        Rotate(h, step.rotated, step.log);
        ASSERT_EQ(h.Scan(), std::nullopt) << how;
        EXPECT_EQ(h.fake.console.errors, "") << how;
        if (step.log != "\n") continue;
        const auto point = ReadResumePoint(h.fake.files, h.settings.resumePointPath);
        ASSERT_TRUE(point) << how;
        EXPECT_EQ(point->log.offset, 1u) << how;
        EXPECT_EQ(point->earlier.kind, EarlierLog::kKept) << how;
        EXPECT_EQ(point->earlier.whole.offset, first.size()) << how;
      }
      ExpectSameHistory(h, ScannedOnce(kind, k.text));
      if (::testing::Test::HasFailure()) return;
    }
  }
}

// A point after binkd's empty line names the file before its log; when
// logrotate has deleted both by the next scan (weeks without one), the
// lines of the point's log are gone, and every file kept came after it:
// they are read by the resume mark, as a history without a point reads
// its log.
TEST(PointAtTheStartOfALog, WhoseLogIsDeletedGoesByTheMarkThroughTheFilesKept) {
  for (const Kind& kind : {StatusLog(), BinkdLog()}) {
    SCOPED_TRACE(kind.name);
    const std::size_t n = kind.lines.size(), a = n / 4, b = n / 2, c = n * 3 / 4;
    const std::string first = kind.Text(0, a), third = kind.Text(b, c), rest = kind.Text(c, n);
    ScanHarness h = kind.harness();
    h.SetLogText(first);
    ASSERT_EQ(h.Scan(), std::nullopt);
    Rotate(h, {first}, "\n");
    ASSERT_EQ(h.Scan(), std::nullopt);
    // The point's log got the lines a to b, and went the way of the first.
    Rotate(h, {third}, rest);
    ASSERT_EQ(h.Scan(), std::nullopt);
    EXPECT_EQ(h.fake.console.errors, "");
    ScanHarness byMark = kind.harness();
    byMark.SetLogText(first);
    ASSERT_EQ(byMark.Scan(), std::nullopt);
    byMark.fake.files.files.erase(byMark.settings.resumePointPath);
    byMark.SetLogText(third + rest);
    ASSERT_EQ(byMark.Scan(), std::nullopt);
    ExpectSameHistory(h, byMark);
    EXPECT_GT(h.Outbound().size() + h.Inbound().size(),
              ScannedOnce(kind, first + rest).Outbound().size() +
                  ScannedOnce(kind, first + rest).Inbound().size());
  }
}

// A scan between logrotate and the mailer's next line stops in <log>.1
// before its last line, a Connect that waits for the line after it. When
// logrotate has deleted that file too by the next scan, the files kept are
// read by the resume mark, not the log alone.
TEST(PointInARotatedLog, WhoseFileIsDeletedGoesByTheMarkThroughTheFilesKept) {
  const Kind kind = StatusLog();
  ASSERT_NE(kind.lines[13].find("Connect"), std::string::npos);
  const std::string first = kind.Text(0, 14), second = kind.Text(14, 20),
                    third = kind.Text(20, 26), rest = kind.Text(26, kind.lines.size());
  ScanHarness h = kind.harness();
  h.SetLogText(kind.Text(0, 6));
  ASSERT_EQ(h.Scan(), std::nullopt);
  Rotate(h, {first}, "-");
  ASSERT_EQ(h.Scan(), std::nullopt);
  const auto point = ReadResumePoint(h.fake.files, h.settings.resumePointPath);
  ASSERT_TRUE(point);
  EXPECT_EQ(point->log.offset, kind.Text(0, 13).size());
  EXPECT_EQ(point->earlier.kind, EarlierLog::kNone);
  Rotate(h, {second, third}, rest);
  ASSERT_EQ(h.Scan(), std::nullopt);
  EXPECT_EQ(h.fake.console.errors, "");
  ScanHarness byMark = kind.harness();
  byMark.SetLogText(kind.Text(0, 13));
  ASSERT_EQ(byMark.Scan(), std::nullopt);
  byMark.fake.files.files.erase(byMark.settings.resumePointPath);
  byMark.SetLogText(second + third + rest);
  ASSERT_EQ(byMark.Scan(), std::nullopt);
  ExpectSameHistory(h, byMark);
  EXPECT_GT(h.Outbound().size() + h.Inbound().size(),
            ScannedOnce(kind, first + rest).Outbound().size() +
                ScannedOnce(kind, first + rest).Inbound().size());
}

// A mailer writing, logrotate running (renaming with delaycompress, or
// copying and emptying the log with copytruncate; 4 kept) and scans
// between, in random orders: the history is that of one scan of all that
// was written. New logs begin with binkd's empty line or with a line, and
// scans find the log empty, new, or not made yet (after a first line). A
// scan runs at least every fourth rotation, before logrotate deletes a
// file not read.
TEST(RotationsAndScans, InAnyOrderGiveOneScansHistory) {
  for (const Kind& kind : {StatusLog(), BinkdLog()}) {
    for (std::uint32_t seed = 1; seed <= 300; ++seed) {
      SCOPED_TRACE(std::string(kind.name) + ", seed " + std::to_string(seed));
      std::uint32_t random = seed;
      const auto draw = [&random](std::uint32_t below) {
        random = random * 1103515245u + 12345u;
        return (random >> 16) % below;
      };
      ScanHarness h = kind.harness();
      FakeFileSystem& fake = h.fake.files;
      const std::string log = h.settings.statusLogPath;
      const auto rotated = [&log](int number) {
        return log + "." + std::to_string(number) + (number > 1 ? ".gz" : "");
      };
      std::string written;
      std::string events;  // for the sysop of a failure: what happened
      std::size_t next = 0;
      // Rotations since the last scan, counted from the place of the file
      // the scan stopped in.
      int rotationsSinceScan = 0;
      constexpr int rotationsKept = 4;
      std::vector<std::string> kept;  // the texts of <log>.1, <log>.2.gz ...
      while (next < kind.lines.size()) {
        const std::uint32_t what = draw(10);
        if (what < 5) {
          std::string text;
          if (!fake.Has(log) && draw(2) == 0) text = "\n";
          const std::size_t end = std::min(kind.lines.size(), next + 1 + draw(12));
          text += kind.Text(next, end);
          events += " write " + std::to_string(next) + "-" + std::to_string(end) +
                    (text.starts_with('\n') && next > 0 ? " after an empty line" : "");
          next = end;
          if (!fake.Has(log)) fake.Put(log, "");
          auto& bytes = fake.files.at(log).bytes;
          bytes.insert(bytes.end(), text.begin(), text.end());
          written += text;
        } else if (what < 8 && rotationsSinceScan < rotationsKept && fake.Has(log)) {
          fake.files.erase(rotated(rotationsKept));
          for (int number = rotationsKept - 1; number >= 1; --number) {
            if (!fake.Has(rotated(number))) continue;
            if (number == 1) {
              fake.PutBytes(rotated(2), testing::Gzip(fake.Text(rotated(1))));
              fake.files.erase(rotated(1));
            } else {
              fake.files[rotated(number + 1)] = fake.files.at(rotated(number));
              fake.files.erase(rotated(number));
            }
          }
          events += " rotate";
          if (kept.size() == rotationsKept) kept.pop_back();
          kept.insert(kept.begin(), fake.Text(log));
          if (draw(3) == 0) {
            events += " (copytruncate)";
            // copytruncate: the log stays the same file, emptied.
            fake.Put(rotated(1), fake.Text(log));
            fake.files.at(log).bytes.clear();
          } else {
            fake.files[rotated(1)] = fake.files.at(log);
            fake.files.erase(log);
          }
          ++rotationsSinceScan;
        } else if (fake.Has(log) || fake.Has(rotated(1))) {
          events += " scan;";
          ASSERT_EQ(h.Scan(), std::nullopt) << events;
          // A scan that found the log empty or not made may stop in the
          // newest rotated file that holds a byte.
          rotationsSinceScan = 0;
          if (!fake.Has(log) || fake.files.at(log).bytes.empty()) {
            const auto holding = std::find_if(kept.begin(), kept.end(),
                                              [](const std::string& text) { return !text.empty(); });
            if (holding != kept.end())
              rotationsSinceScan = static_cast<int>(holding - kept.begin()) + 1;
          }
        }
      }
      ASSERT_EQ(h.Scan(), std::nullopt) << events;
      SCOPED_TRACE(events + " scan");
      EXPECT_EQ(h.fake.console.errors, "");
      ExpectSameHistory(h, ScannedOnce(kind, written));
      if (::testing::Test::HasFailure()) return;
    }
  }
}

// logrotate's dateext copies (<log>-20270103) are not read: said in one
// line wherever the scan does not go on from its point, since lines there
// may be lost; not said while it does.
TEST(DatedCopiesOfTheLog, AreSaidWhereTheScanCannotGoOnFromItsPoint) {
  const Kind kind = BinkdLog();
  const std::size_t n = kind.lines.size(), a = n / 3, b = n * 2 / 3;
  const std::string said =
      "/mail/binkd-20270103 and 1 more look like dated copies logrotate made of /mail/binkd "
      "(dateext); only numbered copies (binkd.1, binkd.2.gz ...) are read, so their lines no "
      "scan took are not recorded\n";
  ScanHarness h = kind.harness();
  h.fake.files.Put("/mail/binkd-20261227.gz", "");
  h.fake.files.Put("/mail/binkd-20270103", kind.Text(0, a));
  h.fake.files.Put("/mail/binkd-old", "");
  h.SetLogText(kind.Text(a, b));
  ASSERT_EQ(h.Scan(), std::nullopt);
  EXPECT_EQ(h.fake.console.errors, said) << "a first scan";
  h.fake.console.errors.clear();
  h.SetLogText(kind.Text(a, n));
  ASSERT_EQ(h.Scan(), std::nullopt);
  EXPECT_EQ(h.fake.console.errors, "") << "the log grown";
  h.fake.files.files.erase("/mail/binkd-20261227.gz");
  h.fake.files.Put("/mail/binkd-20270110", kind.Text(a, n));
  h.SetLogText("");
  ASSERT_EQ(h.Scan(), std::nullopt);
  EXPECT_EQ(h.fake.console.errors, said.substr(0, 18) + "10" + said.substr(20)) << "rotated";
  ExpectSameHistory(h, ScannedOnce(kind, kind.Text(a, n)));
}

// A history without a usable resume point (deleted, or from a backup) goes
// by its resume mark in the log alone: the rotated file's calls after the
// mark are not taken, just as without that file.
TEST(FirstScanTest, AHistoryWithoutAResumePointLeavesTheRotatedFilesUnread) {
  for (const Kind& kind : {StatusLog(), BinkdLog()}) {
    const std::size_t n = kind.lines.size(), a = n / 3, b = n * 2 / 3;
    ScanHarness rotated = kind.harness();
    ScanHarness plain = kind.harness();
    for (ScanHarness* h : {&rotated, &plain}) {
      h->SetLogText(kind.Text(0, a));
      ASSERT_EQ(h->Scan(), std::nullopt) << kind.name;
      h->fake.files.files.erase(h->settings.resumePointPath);
    }
    Rotate(rotated, {kind.Text(0, b)}, kind.Text(b, n));
    plain.SetLogText(kind.Text(b, n));
    ASSERT_EQ(rotated.Scan(), std::nullopt) << kind.name;
    ASSERT_EQ(plain.Scan(), std::nullopt) << kind.name;
    ExpectSameHistory(rotated, plain);
    const ScanHarness all = ScannedOnce(kind, kind.Text(0, n));
    EXPECT_LT(rotated.Outbound().size() + rotated.Inbound().size(),
              all.Outbound().size() + all.Inbound().size())
        << kind.name;
  }
}

// A rotated file that cannot be read is said in one line; the scan begins
// with the next newer file, so no older one is read either.
TEST(FirstScanTest, ARotatedFileThatCannotBeReadIsSaidAndTheScanBeginsAfterIt) {
  const Kind kind = StatusLog();
  const std::size_t n = kind.lines.size(), a = 5, b = 13, c = 20;
  struct Case {
    const char* name;
    void (*spoil)(ScanHarness&);
    std::size_t from;  // the first line read
    std::string said;
  };
  const std::vector<Case> cases = {
      {"cut short",
       [](ScanHarness& h) {
         auto& gz = h.fake.files.files["/mail/BINKLEY.LOG.2.gz"].bytes;
         gz.resize(gz.size() / 2);
       },
       b,
       "/mail/BINKLEY.LOG.2.gz could not be uncompressed (cut off before its end): the scan "
       "begins with /mail/BINKLEY.LOG.1"},
      {"not gzip",
       [](ScanHarness& h) { h.fake.files.Put("/mail/BINKLEY.LOG.2.gz", "plain text\n"); }, b,
       "/mail/BINKLEY.LOG.2.gz could not be uncompressed (incorrect header check): the scan "
       "begins with /mail/BINKLEY.LOG.1"},
      {"unreadable",
       [](ScanHarness& h) { h.fake.files.unopenable.insert("/mail/BINKLEY.LOG.1"); }, c,
       "/mail/BINKLEY.LOG.1 could not be opened (" + FileErrorText(FileError::kAccessDenied) +
           "): the scan begins with /mail/BINKLEY.LOG"},
  };
  for (const Case& k : cases) {
    ScanHarness h = kind.harness();
    Rotate(h, {kind.Text(0, a), kind.Text(a, b), kind.Text(b, c)}, kind.Text(c, n));
    k.spoil(h);
    ASSERT_EQ(h.Scan(), std::nullopt) << k.name;
    EXPECT_EQ(h.fake.console.errors, k.said + "\n") << k.name;
    ExpectSameHistory(h, ScannedOnce(kind, kind.Text(k.from, n)));
  }
}

}  // namespace
}  // namespace vamo
