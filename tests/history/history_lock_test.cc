// One writer at a time: a scan, a corrected address and a reader meeting a
// run that holds the history's lock.

#include "history/history_lock.h"

#include <gtest/gtest.h>

#include "history/call_correction.h"
#include "history/history_files.h"
#include "support/status_log_scan_harness.h"

namespace vamo {
namespace {

using testing::LogLine;
using testing::ScanHarness;

// The lock is a file of its own in the directory that holds the history, so one lock covers all
// the history files there.
const std::string kLockPath = "/mail/VAMOLOCK.VAM";

// The log lines of one complete outgoing call, from dialing to the end of the connection. A scan
// turns them into one outbound record.
std::vector<std::string> OneCall(const std::string& day) {
  return {LogLine('+', day + " Dec 08:15:10", "Dialing 2:240/5"),
          LogLine(':', day + " Dec 08:15:32", "Connect 14400"),
          LogLine(':', day + " Dec 08:15:35", "Fido Central (2:240/5)"),
          LogLine('*', day + " Dec 08:16:01", "End of connection attempt")};
}

// Pricing happens in the middle of a scan, so the price callback is the place to observe which
// lock is held at that moment.
TEST(HistoryLockTest, AScanHoldsTheLockExclusivelyWhileItChangesTheHistory) {
  ScanHarness h;
  h.SetLog(OneCall("14"));
  std::optional<LockKind> heldWhilePricing;
  const PriceCall price = [&](const CallEnd&) {
    heldWhilePricing = h.fake.files.LockOn(kLockPath);
    return std::uint16_t{0};
  };
  ASSERT_EQ(ScanStatusLog(h.fake.os, h.settings, price), std::nullopt);
  EXPECT_EQ(heldWhilePricing, LockKind::kExclusive);
  EXPECT_EQ(h.fake.files.LockOn(kLockPath), std::nullopt) << "given back at the end";
  EXPECT_EQ(h.Outbound().size(), 1u);
}

// The run that holds the lock may be in the middle of its scan: its journal
// is live and must be neither rolled back nor replaced.
TEST(HistoryLockTest, ASecondScanWaitsThenEndsHavingChangedNothing) {
  ScanHarness h;
  h.SetLog(OneCall("14"));
  ASSERT_EQ(h.Scan(), std::nullopt);
  // The log keeps the call already stored and adds one for the 15th, so the interrupted scan has
  // exactly one new call to record.
  auto log = OneCall("14");
  for (const auto& line : OneCall("15")) log.push_back(line);
  h.SetLog(log);
  // Dies half-way, leaving its journal (the first changes make the
  // missing inbound file and write the journal).
  for (int k = 1; !h.fake.files.Has(h.settings.journalPath); ++k) {
    ASSERT_LT(k, 30);
    // The count restarts for each attempt, so k is the number of the change that fails within that
    // scan. The loop moves the failure one change later until a journal is left behind, and the
    // limit of 30 stops it if none ever appears.
    h.fake.files.changes = 0;
    h.fake.files.failAtChange = k;
    ASSERT_TRUE(h.Scan().has_value());
    h.fake.files.failAtChange.reset();
  }
  const auto before = h.fake.files.files;

  // Pretends that another process has the lock. The whole file map was copied beforehand, so a
  // rollback or a rewritten journal would show as a difference, as would any other change.
  h.fake.files.lockedElsewhere.insert(kLockPath);
  h.fake.console = {};
  const MaybeRunEnd end = h.Scan();
  ASSERT_TRUE(end.has_value());
  EXPECT_EQ(end->exitCode, 1);
  EXPECT_EQ(h.fake.files.files, before);
  EXPECT_EQ(h.fake.files.lockWaits, 1);
  EXPECT_EQ(h.fake.console.errors,
            "The history in /mail is being updated by another vamop; waiting for it (up to 60 "
            "seconds)\n"
            "The history in /mail is being updated by another vamop; given up after 60 seconds, "
            "nothing changed\n");

  // With the lock free again, the next scan deals with the journal left behind and finishes the
  // work: the call of the 15th is stored once beside that of the 14th, and the journal is gone.
  h.fake.files.lockedElsewhere.clear();
  ASSERT_EQ(h.Scan(), std::nullopt);
  EXPECT_EQ(h.Outbound().size(), 2u);
  EXPECT_FALSE(h.fake.files.Has(h.settings.journalPath));
}

// Opening a link would act on whatever file it points to, so the scan stops before it creates the
// outbound file.
TEST(HistoryLockTest, ALockFileThatIsALinkEndsTheScan) {
  ScanHarness h;
  h.SetLog(OneCall("14"));
  h.fake.files.links.insert(kLockPath);
  const MaybeRunEnd end = h.Scan();
  ASSERT_TRUE(end.has_value());
  EXPECT_EQ(end->exitCode, 1);
  EXPECT_EQ(h.fake.console.errors,
            "/mail/VAMOLOCK.VAM is a link or not a plain file; vamop does not lock through it\n");
  EXPECT_FALSE(h.fake.files.Has(h.settings.outboundPath));
}

// Record 1 is the second in the file. The refused attempt must leave all bytes as they were; the
// successful one replaces that record alone and puts the file's stamp back, which a plain write
// would have moved.
TEST(HistoryLockTest, ACorrectedAddressIsStoredUnderTheLockAndKeepsTheResumeMark) {
  testing::FakeFileSystem files;
  CallRecord first;
  first.zone = 2;
  CallRecord second;
  second.zone = 3;
  std::vector<std::uint8_t> bytes;
  for (const CallRecord& record : {first, second}) {
    const auto encoded = EncodeCallRecord(record);
    bytes.insert(bytes.end(), encoded.begin(), encoded.end());
  }
  files.PutBytes("/mail/SAVEOUT.HIS", bytes, 0x1B8F7477);
  CallRecord corrected = second;
  corrected.net = 240;

  // StoreCallRecord has no console to report to, so the reason for the refusal comes back as its
  // result.
  files.lockedElsewhere.insert(kLockPath);
  EXPECT_EQ(StoreCallRecord(files, "/mail/SAVEOUT.HIS", 1, corrected),
            "The history in /mail is being updated by another vamop; given up after 60 seconds, "
            "nothing changed; the corrected address is not stored");
  EXPECT_EQ(files.Bytes("/mail/SAVEOUT.HIS"), bytes);

  files.lockedElsewhere.clear();
  EXPECT_EQ(StoreCallRecord(files, "/mail/SAVEOUT.HIS", 1, corrected), "");
  auto file = files.Open("/mail/SAVEOUT.HIS", OpenMode::kRead).file;
  EXPECT_EQ(ReadCallRecord(*file, 1), corrected);
  EXPECT_EQ(ReadCallRecord(*file, 0), first);
  EXPECT_EQ(files.StampOf("/mail/SAVEOUT.HIS"), PackedDateTime{0x1B8F7477});
  // The lock must be released on return, or later writers would be kept waiting.
  EXPECT_TRUE(files.locksHeld.empty());
}

// Shared locks can be held together, but an exclusive one needs the history to itself. A refused
// request has held unset and carries the run end with exit code 1.
TEST(HistoryLockTest, AReaderWaitsForAWriterButNotForAnotherReader) {
  testing::FakeOs fake;
  HistoryLock reader = LockHistory(fake.files, fake.console, "/mail", LockKind::kShared);
  ASSERT_TRUE(reader.held);
  HistoryLock another = LockHistory(fake.files, fake.console, "/mail", LockKind::kShared);
  EXPECT_TRUE(another.held);
  HistoryLock writer = LockHistory(fake.files, fake.console, "/mail", LockKind::kExclusive);
  EXPECT_FALSE(writer.held);
  EXPECT_EQ(writer.end, RunEnd{1});
  // Assigning an empty lock releases the old one. Both readers must let go before the writer can
  // succeed.
  reader = {};
  another = {};
  writer = LockHistory(fake.files, fake.console, "/mail", LockKind::kExclusive);
  EXPECT_TRUE(writer.held);
  EXPECT_EQ(LockHistory(fake.files, fake.console, "/mail", LockKind::kShared).end, RunEnd{1});
}

// Both slash styles separate directories, and a bare file name means the current directory.
// HistoryLockPath adds a slash itself, so the directory of a file in the root carries none and the
// lock path does not begin with two.
TEST(HistoryLockTest, TheHistorysDirectory) {
  EXPECT_EQ(DirectoryOf("/srv/fido/SAVEOUT.HIS"), "/srv/fido");
  EXPECT_EQ(DirectoryOf("C:\\FIDO\\SAVEOUT.HIS"), "C:\\FIDO");
  EXPECT_EQ(DirectoryOf("SAVEOUT.HIS"), ".");
  EXPECT_EQ(DirectoryOf("/SAVEOUT.HIS"), "");
  EXPECT_EQ(HistoryLockPath(""), "/VAMOLOCK.VAM");
}

}  // namespace
}  // namespace vamo
