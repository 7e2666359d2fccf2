#include "history/scan_journal.h"
#include "history/scan_recovery.h"

#include <gtest/gtest.h>

#include <functional>

#include "history/byte_fields.h"
#include "history/resume_point.h"
#include "support/call_files.h"
#include "support/fake_os.h"

namespace vamo {
namespace {

const ScanFiles kFiles{"/b/SAVEIN.HIS", "/b/SAVEOUT.HIS", "/b/TRANSFER.HIS",
                       "/b/SCANPOS.VAM", "/b/SCANJRNL.VAM"};
const std::string kSetAside = "/b/SCANJRNL.OLD";

std::vector<std::uint8_t> Bytes(std::size_t count, std::uint8_t first) {
  std::vector<std::uint8_t> bytes(count);
  for (std::size_t i = 0; i < count; ++i) bytes[i] = static_cast<std::uint8_t>(first + i);
  return bytes;
}

class ScanJournalTest : public ::testing::Test {
 protected:
  ScanJournalTest() {
    // Two calls out with a torn tail, three days, a resume point; no calls in.
    fake_.files.PutBytes(kFiles.outbound, Bytes(2 * 29 + 17, 1), 1001);
    fake_.files.PutBytes(kFiles.days, Bytes(3 * 24, 100), 1002);
    PutResumePointThatFits(1003);
    before_ = fake_.files.files;
  }

  // A resume point as a scan that ended writes it for the history as it is.
  void PutResumePointThatFits(PackedDateTime stamp) {
    const auto shape = ShapeOfHistory(fake_.files, kFiles.inbound, kFiles.outbound, kFiles.days);
    ASSERT_TRUE(shape);
    fake_.files.PutBytes(kFiles.resumePoint, EncodeResumePoint({{}, *shape, {}}), stamp);
  }

  // What a scan does before the journal, and the journal on the disk.
  ScanJournal Begin() {
    ScanJournal journal;
    EXPECT_EQ(TakeJournal(fake_.files, kFiles, journal), std::nullopt);
    EXPECT_EQ(WriteScanJournal(fake_.files, kFiles.journal, journal), std::nullopt);
    return journal;
  }

  // What a scan does: appends over the torn tail, merges into the last day
  // and adds one, rewrites the resume point, stamps, fills the inbound file.
  void Change() {
    auto out = fake_.files.Open(kFiles.outbound, OpenMode::kReadWrite).file;
    ASSERT_TRUE(out->WriteAt(58, Bytes(29 * 3, 200)));
    ASSERT_TRUE(out->SetStamp(5000));
    auto days = fake_.files.Open(kFiles.days, OpenMode::kReadWrite).file;
    ASSERT_TRUE(days->WriteAt(48, Bytes(48, 50)));
    auto in = fake_.files.Open(kFiles.inbound, OpenMode::kReadWriteCreate).file;
    ASSERT_TRUE(in->WriteAt(0, Bytes(29, 9)));
    auto point = fake_.files.Open(kFiles.resumePoint, OpenMode::kReadWrite).file;
    ASSERT_TRUE(point->WriteAt(0, Bytes(95, 3)));
  }

  void ExpectAsBefore(const std::string& how) {
    for (const auto& [path, file] : before_) {
      ASSERT_TRUE(fake_.files.Has(path)) << path << " " << how;
      EXPECT_EQ(fake_.files.Bytes(path), file.bytes) << path << " " << how;
      EXPECT_EQ(fake_.files.StampOf(path), file.stamp) << path << " " << how;
    }
    EXPECT_FALSE(fake_.files.Has(kFiles.inbound)) << "made by the scan: " << how;
    EXPECT_FALSE(fake_.files.Has(kFiles.journal)) << how;
  }

  testing::FakeOs fake_;
  std::map<std::string, testing::FakeFileSystem::File> before_;
};

TEST_F(ScanJournalTest, AJournalThatFitsIsRolledBack) {
  const ScanJournal journal = Begin();
  EXPECT_EQ(journal.inbound.state, FileState::kMade);
  EXPECT_EQ(journal.outbound.state, FileState::kThere);
  EXPECT_EQ(DecodeScanJournal(fake_.files.Bytes(kFiles.journal)), journal);
  Change();
  EXPECT_EQ(RecoverInterruptedScan(fake_.files, fake_.console, kFiles), std::nullopt);
  ExpectAsBefore("rolled back");
  EXPECT_EQ(fake_.console.errors, "");
}

// The rollback is itself undone by nothing: when the disk fails half-way,
// the journal stays and the next run completes it.
TEST_F(ScanJournalTest, RollBackThatFailsHalfWayIsCompletedByTheNextOne) {
  const ScanJournal journal = Begin();
  Change();
  const auto changed = fake_.files.files;
  for (int k = 1;; ++k) {
    fake_.files.files = changed;
    fake_.files.changes = 0;
    fake_.files.failAtChange = k;
    const auto fault = RollBack(fake_.files, kFiles, journal);
    fake_.files.failAtChange.reset();
    if (!fault) break;
    EXPECT_FALSE(fault->path.empty());
    EXPECT_TRUE(fake_.files.Has(kFiles.journal)) << k;
    EXPECT_EQ(RecoverInterruptedScan(fake_.files, fake_.console, kFiles), std::nullopt) << k;
    ExpectAsBefore("k=" + std::to_string(k));
    EXPECT_EQ(fake_.console.errors, "") << k;
    ASSERT_LT(k, 100);
  }
}

// Only the files the journal was written for, as the scan could have left
// them, are rolled back onto; anything else leaves every file as it is. The
// journal is set aside with one line when the history is whole without it
// (a backup with its resume point, or nothing at all); when the history
// holds part of the scan the run refuses, as scanning on would lose calls.
TEST_F(ScanJournalTest, AJournalThatDoesNotFitIsSetAsideOrRefusedAndNothingRolledBack) {
  using Files = testing::FakeFileSystem;
  struct Case {
    const char* name;
    std::function<void(Files&)> meanwhile;  // after the scan died
    const char* why;
    bool refused;
  };
  const Case cases[] = {
      {"backup copied in as new files",
       [this](Files& files) {
         for (const auto& [path, file] : before_) files.PutBytes(path, file.bytes, file.stamp);
         files.files.erase(kFiles.inbound);  // not in the backup
       },
       "SAVEOUT.HIS is not the file it was written for", false},
      {"backup copied in, a file made by the scan left",
       [this](Files& files) {
         for (const auto& [path, file] : before_) files.PutBytes(path, file.bytes, file.stamp);
       },
       "SAVEOUT.HIS is not the file it was written for", true},
      {"older backup of one file copied over it",
       [](Files& files) {
         files.files[kFiles.outbound].bytes.resize(29);
         files.files[kFiles.outbound].stamp = 900;
       },
       "SAVEOUT.HIS is shorter than before the scan", true},
      {"other records of the same length",
       [](Files& files) { files.files[kFiles.days].bytes[3] ^= 1; },
       "TRANSFER.HIS holds other records than before the scan", true},
      {"history deleted to start afresh",
       [](Files& files) {
         files.files.erase(kFiles.inbound);
         files.files.erase(kFiles.outbound);
         files.files.erase(kFiles.days);
       },
       "SAVEOUT.HIS is gone", false},
      {"journal damaged",
       [](Files& files) { files.files[kFiles.journal].bytes[20] ^= 4; }, "cut off or damaged",
       true},
      {"journal cut off", [](Files& files) { files.files[kFiles.journal].bytes.resize(50); },
       "cut off or damaged", true},
  };
  for (const Case& c : cases) {
    fake_.files = testing::FakeFileSystem{};
    fake_.console = {};
    for (const auto& [path, file] : before_) fake_.files.files[path] = file;
    fake_.files.lastInode = 100;
    Begin();
    Change();
    c.meanwhile(fake_.files);
    const auto meanwhile = fake_.files.files;
    const auto journal = fake_.files.files.at(kFiles.journal);
    const MaybeRunEnd end = RecoverInterruptedScan(fake_.files, fake_.console, kFiles);
    auto expected = meanwhile;
    if (c.refused) {
      EXPECT_EQ(end, RunEnd{1}) << c.name;
      EXPECT_EQ(fake_.console.errors,
                std::string("SCANJRNL.VAM does not fit the history (") + c.why +
                    "), which holds part of a scan that did not end: nothing changed; put back "
                    "the history files and SCANPOS.VAM from one backup\n")
          << c.name;
    } else {
      EXPECT_EQ(end, std::nullopt) << c.name;
      EXPECT_EQ(fake_.console.errors, std::string("SCANJRNL.VAM does not fit the history (") +
                                          c.why +
                                          "): set aside as SCANJRNL.OLD, nothing rolled back\n")
          << c.name;
      expected.erase(kFiles.journal);
      expected[kSetAside] = journal;
    }
    EXPECT_EQ(fake_.files.files, expected) << c.name;
  }
}

// Once the scan has written its resume point every change of it is on the
// disk; and a journal restored from a backup after later scans must not
// take them back: a resume point other than the one the journal kept, that
// fits the history, leaves the history as it is and the journal is deleted.
TEST_F(ScanJournalTest, AJournalOlderThanTheResumePointUndoesNothing) {
  Begin();
  Change();
  PutResumePointThatFits(5000);
  const auto journal = fake_.files.files.at(kFiles.journal);
  const auto expectDeleted = [&](const char* how) {
    fake_.console = {};
    auto expected = fake_.files.files;
    EXPECT_EQ(RecoverInterruptedScan(fake_.files, fake_.console, kFiles), std::nullopt) << how;
    EXPECT_EQ(fake_.console.errors, "") << how;
    expected.erase(kFiles.journal);
    EXPECT_EQ(fake_.files.files, expected) << how;
  };
  expectDeleted("killed after its resume point");

  // Later scans, then the journal comes back from a backup.
  auto out = fake_.files.Open(kFiles.outbound, OpenMode::kReadWrite).file;
  ASSERT_TRUE(out->WriteAt(29 * 5, Bytes(29 * 4, 60)));
  out.reset();
  PutResumePointThatFits(6000);
  fake_.files.files[kFiles.journal] = journal;
  expectDeleted("journal from a backup");
}

// A scan writes only calls that ended by the time it ran. A journal that
// comes back from a backup with SCANPOS.VAM, or when that was lost, after
// later scans (the log rotated since, say) would take those scans away.
TEST_F(ScanJournalTest, AJournalIsNotRolledBackOverCallsOfLaterScans) {
  using testing::CallEndingAt;
  const auto calls = [](std::vector<CallRecord> records) {
    return testing::CallFileBytes(records);
  };
  const CallRecord first = CallEndingAt(1993, 12, 14, 10, 0, 0, 60);
  struct Case {
    const char* name;
    std::vector<CallRecord> added;  // behind the first call, since the journal
    bool resumePointLost;           // else: put back with the journal
    bool rolledBack;
  } cases[] = {
      {"killed part way", {CallEndingAt(1993, 12, 14, 11, 59, 0, 60)}, false, true},
      {"killed part way, the mailer writing on", {CallEndingAt(1993, 12, 14, 14, 30, 0, 60)},
       false, true},
      {"later scans, SCANPOS.VAM lost",
       {CallEndingAt(1993, 12, 14, 11, 59, 0, 60), CallEndingAt(1993, 12, 14, 20, 0, 0, 60)},
       true, false},
      {"later scans, SCANPOS.VAM put back with the journal",
       {CallEndingAt(1993, 12, 14, 11, 59, 0, 60), CallEndingAt(1993, 12, 15, 9, 0, 0, 60)},
       false, false},
  };
  for (const Case& c : cases) {
    fake_.files = testing::FakeFileSystem{};
    fake_.console = {};
    fake_.files.PutBytes(kFiles.outbound, calls({first}), 1001);
    PutResumePointThatFits(1003);
    const auto before = fake_.files.files;
    ScanJournal journal;
    ASSERT_EQ(TakeJournal(fake_.files, kFiles, journal), std::nullopt);
    journal.scanTime = PackDateTime(1993, 12, 14, 12, 0, 0);
    ASSERT_EQ(WriteScanJournal(fake_.files, kFiles.journal, journal), std::nullopt);
    std::vector<CallRecord> all{first};
    all.insert(all.end(), c.added.begin(), c.added.end());
    {
      auto out = fake_.files.Open(kFiles.outbound, OpenMode::kReadWrite).file;
      ASSERT_TRUE(out->WriteAt(0, calls(all)));
      ASSERT_TRUE(out->SetStamp(5000));
    }
    if (c.resumePointLost) fake_.files.files.erase(kFiles.resumePoint);
    const auto meanwhile = fake_.files.files;
    const MaybeRunEnd end = RecoverInterruptedScan(fake_.files, fake_.console, kFiles);
    if (c.rolledBack) {
      EXPECT_EQ(end, std::nullopt) << c.name;
      EXPECT_EQ(fake_.console.errors, "") << c.name;
      for (const auto& [path, file] : before) {
        EXPECT_EQ(fake_.files.Bytes(path), file.bytes) << c.name << " " << path;
        EXPECT_EQ(fake_.files.StampOf(path), file.stamp) << c.name << " " << path;
      }
      EXPECT_EQ(fake_.files.files.size(), before.size()) << c.name;
    } else {
      EXPECT_EQ(end, RunEnd{1}) << c.name;
      EXPECT_EQ(fake_.console.errors,
                "SCANJRNL.VAM does not fit the history (SAVEOUT.HIS holds calls of later "
                "scans), which holds part of a scan that did not end: nothing changed; put back "
                "the history files and SCANPOS.VAM from one backup\n")
          << c.name;
      EXPECT_EQ(fake_.files.files, meanwhile) << c.name;
    }
  }
}

// A journal with a right sum but fields no scan writes - forged, or from an
// older layout - is never applied: nothing is deleted, lengthened or cut.
TEST_F(ScanJournalTest, ForgedFieldsAreNeverApplied) {
  const ScanJournal taken = Begin();
  struct Case {
    const char* name;
    std::function<void(ScanJournal&)> forge;
    const char* why;
  };
  const char* const kNotFit = "SAVEOUT.HIS is not the file it was written for";
  const char* const kNotAScans = "its fields are not those of a scan";
  const Case cases[] = {
      {"outbound file said missing",
       [](ScanJournal& j) { j.outbound = FileBefore{}; }, kNotFit},
      {"outbound file said made by the scan, another file",
       [](ScanJournal& j) {
         j.outbound = FileBefore{};
         j.outbound.state = FileState::kMade;
         j.outbound.identity.inode += 1000;
       },
       kNotFit},
      {"length of 2^40", [](ScanJournal& j) { j.outbound.length = 1ull << 40; }, kNotAScans},
      {"kept from 2^40 records on",
       [](ScanJournal& j) {
         j.outbound.keptFrom = 29ull << 40;
         j.outbound.length = j.outbound.keptFrom + j.outbound.kept.size();
       },
       "SAVEOUT.HIS is shorter than before the scan"},
      {"offset 2^63", [](ScanJournal& j) { j.days.keptFrom = 1ull << 63; }, kNotAScans},
      {"kept bytes beyond a torn record",
       [](ScanJournal& j) {
         j.outbound.keptFrom = 0;
         j.outbound.kept.assign(j.outbound.length, 0);
       },
       kNotAScans},
      {"state 7", [](ScanJournal& j) { j.inbound.state = static_cast<FileState>(7); }, kNotAScans},
  };
  for (const Case& c : cases) {
    ScanJournal forged = taken;
    c.forge(forged);
    fake_.files.files.erase(kSetAside);
    fake_.files.PutBytes(kFiles.journal, EncodeScanJournal(forged));
    const auto before = fake_.files.files;
    fake_.console = {};
    EXPECT_EQ(RecoverInterruptedScan(fake_.files, fake_.console, kFiles), std::nullopt) << c.name;
    EXPECT_EQ(fake_.console.errors, std::string("SCANJRNL.VAM does not fit the history (") +
                                        c.why + "): set aside as SCANJRNL.OLD, nothing rolled back\n")
        << c.name;
    for (const auto& [path, file] : before) {
      if (path == kFiles.journal) continue;
      EXPECT_EQ(fake_.files.files.at(path), file) << c.name << " " << path;
    }
    EXPECT_TRUE(fake_.files.Has(kSetAside)) << c.name;
  }

  FieldWriter older;
  older.Tag("VAMOJNL1");
  older.U8(1);
  fake_.files.PutBytes(kFiles.journal, older.Sealed());
  fake_.console = {};
  EXPECT_EQ(RecoverInterruptedScan(fake_.files, fake_.console, kFiles), std::nullopt);
  EXPECT_EQ(fake_.console.errors,
            "SCANJRNL.VAM does not fit the history (written by an older vamop that did not name "
            "its files): set aside as SCANJRNL.OLD, nothing rolled back\n");
}

TEST_F(ScanJournalTest, AJournalCutOffOrDamagedIsSetAside) {
  ScanJournal journal;
  ASSERT_EQ(TakeJournal(fake_.files, kFiles, journal), std::nullopt);
  journal.scanTime = PackDateTime(1993, 12, 14, 12, 0, 0);
  const auto bytes = EncodeScanJournal(journal);
  EXPECT_EQ(DecodeScanJournal(bytes), journal);
  // The layout before the scan's time: the same fields without it.
  FieldWriter previous;
  previous.Tag("VAMOJNL2");
  previous.Bytes(std::span(bytes).subspan(8, bytes.size() - 8 - 4 - 8));
  ScanJournal untimed = journal;
  untimed.scanTime = 0;
  EXPECT_EQ(DecodeScanJournal(previous.Sealed()), untimed);
  for (std::size_t length = 0; length < bytes.size(); ++length)
    EXPECT_EQ(DecodeScanJournal(std::span(bytes).first(length)), std::nullopt) << length;
  for (std::size_t at = 0; at < bytes.size(); at += 7) {
    auto damaged = bytes;
    damaged[at] ^= 1;
    EXPECT_EQ(DecodeScanJournal(damaged), std::nullopt) << at;
  }
  EXPECT_EQ(RecoverInterruptedScan(fake_.files, fake_.console, kFiles), std::nullopt)
      << "none written";
  fake_.files.PutBytes(kFiles.journal, std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 40));
  EXPECT_EQ(RecoverInterruptedScan(fake_.files, fake_.console, kFiles), std::nullopt);
  EXPECT_EQ(fake_.console.errors,
            "SCANJRNL.VAM does not fit the history (cut off or damaged): set aside as "
            "SCANJRNL.OLD, nothing rolled back\n");
}

TEST_F(ScanJournalTest, AJournalThatIsALinkEndsTheRun) {
  fake_.files.PutBytes(kFiles.journal, Bytes(10, 1));
  fake_.files.links.insert(kFiles.journal);
  const auto before = fake_.files.files;
  EXPECT_EQ(RecoverInterruptedScan(fake_.files, fake_.console, kFiles), RunEnd{1});
  EXPECT_EQ(fake_.console.errors,
            "/b/SCANJRNL.VAM is a link or not a plain file; vamop does not read or write through "
            "it\n");
  EXPECT_EQ(fake_.files.files, before);
}

TEST_F(ScanJournalTest, FaultsNameTheFile) {
  ScanJournal journal;
  fake_.files.unopenable.insert(kFiles.days);
  auto fault = TakeJournal(fake_.files, kFiles, journal);
  ASSERT_TRUE(fault);
  EXPECT_EQ(fault->path, kFiles.days);
  fake_.files.unopenable.clear();
  fake_.files.readOnly.insert(kFiles.journal);
  fault = WriteScanJournal(fake_.files, kFiles.journal, journal);
  ASSERT_TRUE(fault);
  EXPECT_EQ(fault->path, kFiles.journal);
}

}  // namespace
}  // namespace vamo
