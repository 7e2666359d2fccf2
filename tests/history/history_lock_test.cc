// One writer at a time: a scan, a corrected address and a reader meeting a
// run that holds the history's lock.

#include "history/history_lock.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "history/call_correction.h"
#include "history/history_files.h"
#include "platform/posix_file_system.h"
#include "support/status_log_scan_harness.h"

namespace vamo {
namespace {

using testing::LogLine;
using testing::ScanHarness;

// The fake file system keys its locks, links and foreign holders by path, so this must match what
// HistoryLockPath builds for /mail. With any other spelling, the entries put into lockedElsewhere
// below would hold nobody back.
const std::string kLockPath = "/mail/VAMOLOCK.VAM";

// The day is put in front of the fixed times as text, so "14" and "15" give two calls that differ
// only in their date. The lines of "14" followed by those of "15" read as one log that has grown.
std::vector<std::string> OneCall(const std::string& day) {
  return {LogLine('+', day + " Dec 08:15:10", "Dialing 2:240/5"),
          LogLine(':', day + " Dec 08:15:32", "Connect 14400"),
          LogLine(':', day + " Dec 08:15:35", "Fido Central (2:240/5)"),
          LogLine('*', day + " Dec 08:16:01", "End of connection attempt")};
}

TEST(HistoryLockTest, AScanHoldsTheLockExclusivelyWhileItChangesTheHistory) {
  ScanHarness h;
  h.SetLog(OneCall("14"));
  // Stays empty if the scan never asks for a price, and the comparison with kExclusive then fails
  // as well.
  std::optional<LockKind> heldWhilePricing;
  // The price callback runs while the scan is at work, which makes it a probe for the lock's state
  // at that moment.
  const PriceCall price = [&](const CallEnd&) {
    heldWhilePricing = h.fake.files.LockOn(kLockPath);
    return std::uint16_t{0};
  };
  ASSERT_EQ(ScanStatusLog(h.fake.os, h.settings, price), std::nullopt);
  EXPECT_EQ(heldWhilePricing, LockKind::kExclusive);
  EXPECT_EQ(h.fake.files.LockOn(kLockPath), std::nullopt) << "given back at the end";
  // The call has reached the outbound file, so the lock was seen during a scan that really changed
  // the history.
  EXPECT_EQ(h.Outbound().size(), 1u);
}

// The run that holds the lock may be in the middle of its scan: its journal
// is live and must be neither rolled back nor replaced.
TEST(HistoryLockTest, ASecondScanWaitsThenEndsHavingChangedNothing) {
  ScanHarness h;
  h.SetLog(OneCall("14"));
  // This scan ends normally and stores the first call. The scans that fail below then have just
  // the call of the 15th left to add.
  ASSERT_EQ(h.Scan(), std::nullopt);
  auto log = OneCall("14");
  for (const auto& line : OneCall("15")) log.push_back(line);
  h.SetLog(log);
  // Dies half-way, leaving its journal (the first changes make the
  // missing inbound file and write the journal).
  for (int k = 1; !h.fake.files.Has(h.settings.journalPath); ++k) {
    // k moves the failure one change further on each round, until a scan dies late enough to leave
    // its journal. The bound ends the loop if no journal ever appears.
    ASSERT_LT(k, 30);
    // The count of changes runs on from scan to scan. Set to zero here, it makes k count from the
    // start of the next one.
    h.fake.files.changes = 0;
    h.fake.files.failAtChange = k;
    ASSERT_TRUE(h.Scan().has_value());
    // Disarmed after each round, or the scan that should succeed at the end would fail too.
    h.fake.files.failAtChange.reset();
  }
  // A copy of the whole disk, with the journal and the files' stamps, to compare with after the
  // refused scan.
  const auto before = h.fake.files.files;

  h.fake.files.lockedElsewhere.insert(kLockPath);
  // Drops what the failed scans above may have reported, since the text below is compared in full.
  h.fake.console = {};
  const MaybeRunEnd end = h.Scan();
  ASSERT_TRUE(end.has_value());
  EXPECT_EQ(end->exitCode, 1);
  // Comparing every file at once catches a journal rolled back or replaced as well as a touched
  // history file.
  EXPECT_EQ(h.fake.files.files, before);
  EXPECT_EQ(h.fake.files.lockWaits, 1);
  EXPECT_EQ(h.fake.console.errors,
            "The history in /mail is being updated by another vamop; waiting for it (up to 60 "
            "seconds)\n"
            "The history in /mail is being updated by another vamop; given up after 60 seconds, "
            "nothing changed\n");

  // With the lock free, the next scan deals with the journal left behind and finishes the work.
  // Two outbound calls mean that the one of the 14th was not doubled and the one of the 15th not
  // lost.
  h.fake.files.lockedElsewhere.clear();
  ASSERT_EQ(h.Scan(), std::nullopt);
  EXPECT_EQ(h.Outbound().size(), 2u);
  EXPECT_FALSE(h.fake.files.Has(h.settings.journalPath));
}

TEST(HistoryLockTest, ALockFileThatIsALinkEndsTheScan) {
  ScanHarness h;
  h.SetLog(OneCall("14"));
  h.fake.files.links.insert(kLockPath);
  const MaybeRunEnd end = h.Scan();
  ASSERT_TRUE(end.has_value());
  EXPECT_EQ(end->exitCode, 1);
  EXPECT_EQ(h.fake.console.errors,
            "/mail/VAMOLOCK.VAM is a link or not a plain file; vamop does not lock through it\n");
  // The outbound file was never made, so the scan ended before it touched the history.
  EXPECT_FALSE(h.fake.files.Has(h.settings.outboundPath));
}

// The history holds two calls of different zones and the second, at index 1, is corrected. A write
// at the wrong place would show in the first record.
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
  // The stamp given here is the file's time, which serves as the history's resume mark. Storing a
  // correction must leave it as it is, although the file is written.
  files.PutBytes("/mail/SAVEOUT.HIS", bytes, 0x1B8F7477);
  CallRecord corrected = second;
  corrected.net = 240;

  // First the lock is held elsewhere until the wait runs out. The same correction is then tried
  // again with the lock free.
  files.lockedElsewhere.insert(kLockPath);
  int waits = 0;
  // begins is called when the wait starts. With between left empty nobody can break the wait off,
  // so it ends by running out of time and the failure says so.
  EXPECT_EQ(StoreCallRecord(files, "/mail/SAVEOUT.HIS", 1, second, corrected,
                            {.begins = [&] { ++waits; }, .between = {}})
                .failure,
            "The history in /mail is being updated by another vamop; given up after 60 seconds, "
            "nothing changed; the corrected address is not stored");
  EXPECT_EQ(waits, 1) << "the window is told before it waits";
  EXPECT_EQ(files.Bytes("/mail/SAVEOUT.HIS"), bytes);

  files.lockedElsewhere.clear();
  // An empty failure means the correction was stored. The lock is free, so no wait callbacks are
  // passed.
  EXPECT_EQ(StoreCallRecord(files, "/mail/SAVEOUT.HIS", 1, second, corrected).failure, "");
  auto file = files.Open("/mail/SAVEOUT.HIS", OpenMode::kRead).file;
  EXPECT_EQ(ReadCallRecord(*file, 1), corrected);
  EXPECT_EQ(ReadCallRecord(*file, 0), first);
  // If the write had moved this time, the next scan would resume from the time of the correction
  // instead of the end of the last scan.
  EXPECT_EQ(files.StampOf("/mail/SAVEOUT.HIS"), PackedDateTime{0x1B8F7477});
  EXPECT_TRUE(files.locksHeld.empty());
}

// The user gives up a correction's wait for a reader's turn (Esc in the
// node window): nothing is written, the file keeps its time, and a reader
// that comes after is not kept waiting by the writer that left.
TEST(HistoryLockTest, ACorrectionWhoseWaitIsGivenUpWritesNothingAndKeepsNoReaderWaiting) {
  // mkdtemp replaces the X's in place, so the pattern has to be a writable array and not a pointer
  // to a literal.
  char pattern[] = "/tmp/vamo-lock-XXXXXX";
  const std::string directory = ::mkdtemp(pattern);
  const std::string path = directory + "/SAVEOUT.HIS";
  CallRecord shown;
  shown.zone = 2;
  CallRecord corrected = shown;
  corrected.net = 240;
  const auto encoded = EncodeCallRecord(shown);
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(encoded.data()),
             static_cast<std::streamsize>(encoded.size()));
  // Taken before the correction is tried, so that any write to the file in between can show as a
  // newer time.
  const auto time = std::filesystem::last_write_time(path);
  PosixFileSystem files;
  testing::FakeConsole console;
  {
    // A lock file a writer made before, as every history has one.
    const QuietLock made = LockHistoryQuietly(files, directory);
    // The lock is given back at the closing brace while its file stays. The reader below then
    // finds a lock file but no holder.
    ASSERT_TRUE(made.held);
  }
  // Held until the end of the test. A correction needs the lock for itself alone, so this one
  // shared lock is enough to make it wait.
  const HistoryLock reader = LockHistory(files, console, directory, LockKind::kShared);
  ASSERT_TRUE(reader.held);

  int pauses = 0;
  bool laterReaderWaited = false;
  // The correction asks for the lock, finds the reader and calls between while it waits. The
  // callback plays both the user who gives up and a second reader who arrives in the meantime.
  const CallStored stored = StoreCallRecord(
      files, path, 0, shown, corrected,
      {.begins = {}, .between = [&](std::chrono::milliseconds) {
         ++pauses;
         // The lock is held only as shared, yet another shared request comes back busy. The
         // waiting writer holds newcomers back, so a chain of overlapping readers cannot keep it
         // out for good.
         laterReaderWaited =
             files.Lock(HistoryLockPath(directory), LockKind::kShared, {}, {}).busy;
         // False ends the wait at the first pause, which is why exactly one pause is counted
         // below.
         return false;
       }});
  // Giving up has its own flag and leaves failure empty, so a caller can tell the user's choice
  // from an error.
  EXPECT_TRUE(stored.givenUp);
  EXPECT_EQ(stored.failure, "");
  EXPECT_EQ(pauses, 1);
  EXPECT_TRUE(laterReaderWaited) << "a reader waits behind the waiting writer";
  std::ifstream file(path, std::ios::binary);
  const std::vector<char> bytes{std::istreambuf_iterator<char>(file), {}};
  EXPECT_EQ(bytes, std::vector<char>(encoded.begin(), encoded.end()));
  EXPECT_EQ(std::filesystem::last_write_time(path), time);

  // The first reader still holds its lock here. The later one gets in beside it at once, which
  // shows that the writer withdrew its claim when it gave up.
  const HistoryLock later = LockHistory(files, console, directory, LockKind::kShared);
  EXPECT_TRUE(later.held);
  EXPECT_EQ(console.errors, "") << "the later reader did not wait";
  std::filesystem::remove_all(directory);
}

// The viewer's copy of a call may be stale, and a scan that did not end
// keeps the call files' last bytes in its journal: a correction then
// writes nothing and says why.
TEST(HistoryLockTest, ACorrectionIsRefusedOverACallTheViewerDidNotShowOrAnUnfinishedScan) {
  // Each case tries to correct the record at index 1, which the viewer believes to be shown. The
  // two calls differ only in their node.
  CallRecord shown;
  shown.zone = 2;
  shown.node = 5;
  CallRecord other = shown;
  other.node = 6;
  CallRecord corrected = shown;
  corrected.net = 240;
  // Joins the encoded records without gaps, so record n starts at n * kCallRecordSize as it does
  // in the file.
  const auto encoded = [](std::vector<CallRecord> records) {
    std::vector<std::uint8_t> bytes;
    for (const CallRecord& record : records) {
      const auto one = EncodeCallRecord(record);
      bytes.insert(bytes.end(), one.begin(), one.end());
    }
    return bytes;
  };
  const std::string kChanged =
      "/mail/SAVEOUT.HIS changed since the call was shown; the corrected address is not stored";
  struct Case {
    const char* name;
    // With {other} the file ends before record 1. The torn case has 2 * 29 - 1 = 57 bytes, so
    // record 1 starts at 29 and lacks its last byte. Both count as changed, the same as a
    // different call at that place.
    std::vector<std::uint8_t> history;  // SAVEOUT.HIS when the window closes
    const char* journal;                // a file left in /mail, or null
    // Empty when the correction must go through.
    std::string said;
  } cases[] = {
      {"a shorter backup put back", encoded({other}), nullptr, kChanged},
      {"another call at its place", encoded({other, other}), nullptr, kChanged},
      {"a torn record at its place", std::vector<std::uint8_t>(kCallRecordSize * 2 - 1, 7),
       nullptr, kChanged},
      {"a scan that did not end", encoded({other, shown}), "SCANJRNL.VAM",
       "A scan of the history in /mail did not end (SCANJRNL.VAM); run vamop to finish it "
       "first; the corrected address is not stored"},
      {"a task's scan that did not end", encoded({other, shown}), "scanj3.vam",
       "A scan of the history in /mail did not end (scanj3.vam); run vamop to finish it "
       "first; the corrected address is not stored"},
      {"a journal set aside is no scan", encoded({other, shown}), "SCANJRNL.OLD", ""},
  };
  for (const Case& c : cases) {
    testing::FakeFileSystem files;
    files.PutBytes("/mail/SAVEOUT.HIS", c.history, 0x1B8F7477);
    // The content is the same three bytes in each case, so only the file's name decides whether it
    // counts as an unfinished scan.
    if (c.journal) files.PutBytes(std::string("/mail/") + c.journal, {1, 2, 3});
    EXPECT_EQ(StoreCallRecord(files, "/mail/SAVEOUT.HIS", 1, shown, corrected).failure, c.said)
        << c.name;
    // After a refusal the file must be equal byte for byte. After a success only record 1 differs
    // and its neighbour stays.
    if (!c.said.empty()) EXPECT_EQ(files.Bytes("/mail/SAVEOUT.HIS"), c.history) << c.name;
    else EXPECT_EQ(files.Bytes("/mail/SAVEOUT.HIS"), encoded({other, corrected})) << c.name;
    // A refusal found after the lock was taken must give the lock back too.
    EXPECT_TRUE(files.locksHeld.empty()) << c.name;
  }
}

TEST(HistoryLockTest, AReaderWaitsForAWriterButNotForAnotherReader) {
  testing::FakeOs fake;
  HistoryLock reader = LockHistory(fake.files, fake.console, "/mail", LockKind::kShared);
  ASSERT_TRUE(reader.held);
  HistoryLock another = LockHistory(fake.files, fake.console, "/mail", LockKind::kShared);
  EXPECT_TRUE(another.held);
  // Even a writer that arrives after both readers is refused in the end, with exit code 1, because
  // neither reader lets go while it waits.
  HistoryLock writer = LockHistory(fake.files, fake.console, "/mail", LockKind::kExclusive);
  EXPECT_FALSE(writer.held);
  EXPECT_EQ(writer.end, RunEnd{1});
  // Assigning an empty HistoryLock gives the held one back. Both readers must go, since a single
  // shared lock still keeps the writer out.
  reader = {};
  another = {};
  writer = LockHistory(fake.files, fake.console, "/mail", LockKind::kExclusive);
  EXPECT_TRUE(writer.held);
  // The roles are now swapped: the writer is still alive in this scope, so a reader runs out of
  // time in its turn.
  EXPECT_EQ(LockHistory(fake.files, fake.console, "/mail", LockKind::kShared).end, RunEnd{1});
}

// Reports, bulletins, vamocsv and vamohtml never show a history that holds
// part of a scan: the journal it left is named and nothing is read. The next
// scan, a writer, takes it up.
TEST(HistoryLockTest, AReaderRefusesAHistoryWithAnUnfinishedScan) {
  testing::FakeOs fake;
  // 29 bytes are one whole call record, so there is a history that could be read if the journal
  // did not forbid it.
  fake.files.PutBytes("/mail/SAVEOUT.HIS", std::vector<std::uint8_t>(29, 1));
  fake.files.PutBytes("/mail/SCANJRNL.VAM", {1, 2, 3});
  HistoryLock reader = LockHistory(fake.files, fake.console, "/mail", LockKind::kShared);
  EXPECT_EQ(reader.end, RunEnd{1});
  // The refused reader keeps no lock. That lets the writer below in although this object is still
  // in scope.
  EXPECT_FALSE(reader.held);
  EXPECT_EQ(fake.console.errors,
            "A scan of the history in /mail did not end (SCANJRNL.VAM); run vamop to finish it "
            "first, nothing read\n");
  const HistoryLock writer = LockHistory(fake.files, fake.console, "/mail", LockKind::kExclusive);
  // No end for a writer: it may go on in spite of the journal.
  EXPECT_EQ(writer.end, std::nullopt);
}

// The directory is cut off before the last separator, slash or backslash. A bare name gives "."
// while a file in the root gives an empty string. The two must stay apart, because HistoryLockPath
// puts a slash after the directory: "" leads to the root and "." to the current directory.
TEST(HistoryLockTest, TheHistorysDirectory) {
  EXPECT_EQ(DirectoryOf("/srv/fido/SAVEOUT.HIS"), "/srv/fido");
  EXPECT_EQ(DirectoryOf("C:\\FIDO\\SAVEOUT.HIS"), "C:\\FIDO");
  EXPECT_EQ(DirectoryOf("SAVEOUT.HIS"), ".");
  EXPECT_EQ(DirectoryOf("/SAVEOUT.HIS"), "");
  EXPECT_EQ(HistoryLockPath(""), "/VAMOLOCK.VAM");
}

}  // namespace
}  // namespace vamo
