// A scan that cannot be sure of the history refuses with one line and
// changes nothing more: its journal not written, its lock lost under it,
// calls it cannot price, or history files that do not fit each other when
// the resume point is gone.

#include <gtest/gtest.h>

#include <functional>

#include "scan/status_log_scanner.h"
#include "support/status_log_scan_harness.h"

namespace vamo {
namespace {

using testing::CallLines;
using testing::ScanHarness;
using Lines = std::vector<std::string>;

Lines TwoDays() {
  Lines log;
  for (const Lines& call :
       {CallLines("13 Dec 09:00", 'o', "2:2/2"), CallLines("13 Dec 09:30", 'i', "2:2/3"),
        CallLines("14 Dec 10:00", 'o', "2:2/4"), CallLines("14 Dec 11:30", 'i', "2:2/5")})
    log.insert(log.end(), call.begin(), call.end());
  return log;
}

// A disk too full for the journal: the empty files made for it go again.
TEST(ScanRefusalsTest, AJournalThatCannotBeWrittenLeavesNoHistoryFileBehind) {
  ScanHarness h;
  h.SetLog(TwoDays());
  h.fake.files.failingWrites.insert("/mail/SCANJRNL.VAM.NEW");
  EXPECT_EQ(h.Scan(), RunEnd{1});
  EXPECT_EQ(h.fake.console.errors, "Can't write /mail/SCANJRNL.VAM\n");
  EXPECT_EQ(h.fake.files.ListDirectory("/mail"), std::vector<std::string>{"BINKLEY.LOG"});
}

// VAMOLOCK.VAM deleted while the scan runs lets a second writer in: from
// then on this scan writes nothing, and says why.
TEST(ScanRefusalsTest, ALockFileDeletedUnderTheScanStopsItsChanges) {
  ScanHarness h;
  h.SetLog(TwoDays());
  bool deleted = false;
  const PriceCall price = [&](const CallEnd&) {
    if (!deleted) ++h.fake.files.lockFileGeneration["/mail/VAMOLOCK.VAM"];
    deleted = true;
    return std::uint16_t{0};
  };
  const auto journalWritten = [&] { return h.fake.files.Has(h.settings.journalPath); };
  EXPECT_EQ(ScanStatusLog(h.fake.os, h.settings, price), RunEnd{1});
  EXPECT_TRUE(deleted);
  EXPECT_NE(h.fake.console.errors.find(
                "/mail/VAMOLOCK.VAM was deleted or replaced while this scan ran; another run may "
                "hold the history now: this scan stopped and changed nothing more\n"),
            std::string::npos)
      << h.fake.console.errors;
  EXPECT_TRUE(h.Outbound().empty());
  EXPECT_TRUE(journalWritten()) << "left to the run that holds the lock now";
}

// The nodelist index failing under the scan: no call is recorded without
// its cost, the history stays as it was for the next run to scan whole.
TEST(ScanRefusalsTest, CallsThatCannotBePricedLeaveTheHistoryAsItWas) {
  const Lines log = TwoDays();
  ScanHarness h;
  h.SetLog(Lines(log.begin(), log.begin() + static_cast<std::ptrdiff_t>(log.size() / 2)));
  ASSERT_EQ(h.Scan(), std::nullopt);
  h.SetLog(log);
  const auto before = h.fake.files.files;
  h.settings.pricingFailed = [] { return true; };
  EXPECT_EQ(h.Scan(), RunEnd{1});
  ASSERT_EQ(h.fake.files.files.size(), before.size());
  for (const auto& [path, file] : before) {
    // The resume point is put back as a new file of the same bytes.
    EXPECT_EQ(h.fake.files.Bytes(path), file.bytes) << path;
    EXPECT_EQ(h.fake.files.StampOf(path), file.stamp) << path;
  }
  h.settings.pricingFailed = {};
  ASSERT_EQ(h.Scan(), std::nullopt);
  EXPECT_EQ(h.Outbound().size(), 2u);
  EXPECT_EQ(h.Inbound().size(), 2u);
}

// Without a resume point the scan goes by the resume mark, which fits only
// files a finished scan left together.
TEST(ScanRefusalsTest, HistoryFilesFromDifferentTimesAreRefusedWithoutAResumePoint) {
  struct Case {
    const char* name;
    std::function<void(ScanHarness&, const ScanHarness& older)> change;
    std::string said;
  } cases[] = {
      {"only SAVEOUT.HIS put back from an older backup",
       [](ScanHarness& h, const ScanHarness& older) {
         h.fake.files.files[h.settings.outboundPath] =
             older.fake.files.files.at(h.settings.outboundPath);
       },
       "The history files do not fit each other (SAVEIN.HIS holds calls after the resume mark "
       "of SAVEOUT.HIS): nothing changed; put back the history files and SCANPOS.VAM from one "
       "backup\n"},
      {"part of a scan whose journal was lost",
       [](ScanHarness& h, const ScanHarness&) {
         auto& inbound = h.fake.files.files[h.settings.inboundPath].bytes;
         inbound.insert(inbound.end(), inbound.begin(), inbound.begin() + kCallRecordSize);
       },
       "The history files do not fit each other (SAVEIN.HIS grew after the last scan that ended "
       "(SCANPOS.VAM), and no journal tells what the scan after it did): nothing changed; put "
       "back the history files and SCANPOS.VAM from one backup\n"},
      {"the same, and the log rotated since",
       [](ScanHarness& h, const ScanHarness&) {
         auto& inbound = h.fake.files.files[h.settings.inboundPath].bytes;
         inbound.insert(inbound.end(), inbound.begin(), inbound.begin() + kCallRecordSize);
         EXPECT_TRUE(h.fake.files.Rename(h.settings.statusLogPath, h.settings.statusLogPath + ".1"));
         h.SetLog(CallLines("14 Dec 12:00", 'o', "2:2/6"));
       },
       "The history files do not fit each other (SAVEIN.HIS grew after the last scan that ended "
       "(SCANPOS.VAM), and no journal tells what the scan after it did): nothing changed; put "
       "back the history files and SCANPOS.VAM from one backup\n"},
  };
  const Lines log = TwoDays();
  for (const Case& c : cases) {
    ScanHarness older;
    older.SetLog(Lines(log.begin(), log.begin() + static_cast<std::ptrdiff_t>(log.size() / 2)));
    ASSERT_EQ(older.Scan(), std::nullopt);
    ScanHarness h;
    h.SetLog(log);
    ASSERT_EQ(h.Scan(), std::nullopt);
    c.change(h, older);
    const auto before = h.fake.files.files;
    h.fake.console = {};
    EXPECT_EQ(h.Scan(), RunEnd{1}) << c.name;
    EXPECT_EQ(h.fake.console.errors, c.said) << c.name;
    EXPECT_EQ(h.fake.files.files, before) << c.name;
  }
}

}  // namespace
}  // namespace vamo
