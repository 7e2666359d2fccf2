// A scan stopped at every point where it changes the disk - by a kill, or
// by a power loss that throws away everything not yet synced - and then one
// more run gives the history of scans that were never stopped. The log is
// one whose day runs into another month, so the journal must keep the last
// two day records: the day's first portion went into the day file under one
// key, and the second scan merges the whole into the record before it. The
// same holds for a binkd log, whose sessions run at once and stay open over
// the end of a scan, and when the log was rotated before the second scan.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "base/packed_date_time.h"
#include "history/remote_systems.h"
#include "scan/status_log_scanner.h"
#include "support/status_log_scan_harness.h"

namespace vamo {
namespace {

using testing::CallLines;
using testing::ScanHarness;
using Lines = std::vector<std::string>;

// Calls on 5 Dec, then on 5 Jan (the same day of month: no day change, the
// day's key moves to January), then on 5 Dec again (back under the key of
// the record before), and on the 6th.
Lines MonthJumpLog() {
  Lines log;
  for (const Lines& call :
       {CallLines("05 Dec 09:00", 'o', "2:2/2"), CallLines("05 Dec 09:30", 'i', "2:2/3"),
        CallLines("05 Jan 10:00", 'o', "2:2/4"), CallLines("05 Jan 10:30", 'i', "2:2/5"),
        CallLines("05 Dec 11:00", 'o', "2:2/6"), CallLines("06 Dec 08:00", 'i', "2:2/7"),
        CallLines("06 Dec 08:30", 'o', "2:2/8")})
    log.insert(log.end(), call.begin(), call.end());
  return log;
}

struct History {
  std::vector<CallRecord> outbound, inbound;
  std::vector<DayRecord> days;
  PackedDateTime mark = 0;
  RemoteSystems remotes;  // binkd's sessions tell them
  friend bool operator==(const History&, const History&) = default;
};

History Of(const ScanHarness& h) {
  return {h.Outbound(), h.Inbound(), h.Days(), h.ResumeMark(),
          h.fake.files.Has(h.settings.remoteSystemsPath)
              ? DecodeRemoteSystems(h.fake.files.Bytes(h.settings.remoteSystemsPath)).value()
              : RemoteSystems{}};
}

// The log of a binkd that others call, and it calls, two at a time too.
Lines BinkdLog() {
  std::ifstream in(std::filesystem::path(__FILE__).parent_path() / "fixtures" / "binkd_a.log");
  Lines log;
  for (std::string line; std::getline(in, line);) log.push_back(line);
  return log;
}

// A harness holding the history of a first scan of the log's first lines,
// the whole log to scan next; rotated, the log renamed half-way through
// the rest (<log>.1) and the new log holding what follows.
ScanHarness AfterFirstScan(const Lines& log, std::size_t firstLines, bool binkd, bool rotated) {
  ScanHarness h;
  h.settings.today = LocalDateTime{1993, 12, 7, 2, 12, 0, 0, 0};
  if (binkd) {
    h.binkd = true;
    h.settings.today = LocalDateTime{2027, 1, 5, 2, 12, 0, 0, 0};
    h.settings.remoteSystemsPath = "/mail/REMOTES.VAM";
  }
  // An older day in the file before the log's days.
  DayRecord older;
  older.day = PackDateTime(1993, 12, 5, 0, 0, 0);
  older.connects = 40;
  const auto encoded = EncodeDayRecord(older);
  h.fake.files.PutBytes(h.settings.dayPath, std::vector<std::uint8_t>(encoded.begin(), encoded.end()),
                        older.day);
  if (firstLines > 0) {
    h.SetLog(Lines(log.begin(), log.begin() + static_cast<std::ptrdiff_t>(firstLines)));
    EXPECT_EQ(h.Scan(), std::nullopt);
  }
  if (!rotated) {
    h.SetLog(log);
    return h;
  }
  const auto at = static_cast<std::ptrdiff_t>(firstLines + (log.size() - firstLines) / 2);
  h.SetLog(Lines(log.begin(), log.begin() + at));
  h.fake.files.Put(h.settings.statusLogPath + ".1", h.fake.files.Text(h.settings.statusLogPath));
  h.SetLog(Lines(log.begin() + at, log.end()));
  return h;
}

TEST(ScanPowerLossTest, AScanStoppedAtAnyPointThenOneMoreRunGivesTheUndisturbedHistory) {
  for (const bool rotated : {false, true})
  for (const bool binkd : {false, true}) {
    const Lines log = binkd ? BinkdLog() : MonthJumpLog();
    ASSERT_GT(log.size(), 20u);
    for (std::size_t first = 0; first < log.size(); first += binkd ? 7 : 3) {
      ScanHarness undisturbed = AfterFirstScan(log, first, binkd, rotated);
      undisturbed.fake.files.KeepOnlySynced();
      ASSERT_EQ(undisturbed.Scan(), std::nullopt);
      const History expected = Of(undisturbed);
      const int points = undisturbed.fake.files.changes;
      ASSERT_GT(points, 8);
      for (const bool powerLoss : {false, true}) {
        for (int k = 1; k <= points; ++k) {
          const std::string how = std::string(binkd ? "binkd log, " : "") +
                                  (rotated ? "rotated, " : "") + "first scan of " +
                                  std::to_string(first) + " lines, stopped at " +
                                  std::to_string(k) +
                                  (powerLoss ? " by a power loss" : " by a kill");
          ScanHarness h = AfterFirstScan(log, first, binkd, rotated);
          h.fake.files.KeepOnlySynced();
          h.fake.files.failAtChange = k;
          ASSERT_TRUE(h.Scan().has_value()) << how;
          if (powerLoss) {
            h.fake.files.PowerLoss();
          } else {
            h.fake.files.failAtChange.reset();
          }
          h.fake.console = {};
          ASSERT_EQ(h.Scan(), std::nullopt) << how << ": " << h.fake.console.errors;
          EXPECT_EQ(Of(h), expected) << how;
          EXPECT_FALSE(h.fake.files.Has(h.settings.journalPath)) << how;
          // Only a journal cut off while it was written, before any change,
          // is set aside.
          const std::string& errors = h.fake.console.errors;
          EXPECT_TRUE(errors.find("set aside") == std::string::npos ||
                      errors.find("(cut off or damaged)") != std::string::npos)
              << how << ": " << errors;
          if (::testing::Test::HasFailure()) return;
        }
      }
    }
  }
}

}  // namespace
}  // namespace vamo
