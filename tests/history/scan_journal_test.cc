#include "history/scan_journal.h"

#include <gtest/gtest.h>

#include "support/fake_os.h"

namespace vamo {
namespace {

const ScanFiles kFiles{"/b/SAVEIN.HIS", "/b/SAVEOUT.HIS", "/b/TRANSFER.HIS",
                       "/b/SCANPOS.VAM", "/b/SCANJRNL.VAM"};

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
    fake_.files.PutBytes(kFiles.resumePoint, Bytes(90, 7), 1003);
    before_ = fake_.files.files;
  }

  // What a scan does: appends over the torn tail, merges into the last day
  // and adds one, rewrites the resume point, stamps, makes the inbound file.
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

  testing::FakeOs fake_;
  std::map<std::string, testing::FakeFileSystem::File> before_;
};

TEST_F(ScanJournalTest, RollBackPutsEveryFileBackAndEndsTheJournal) {
  ScanJournal journal;
  ASSERT_EQ(TakeJournal(fake_.files, kFiles, journal), std::nullopt);
  ASSERT_EQ(WriteScanJournal(fake_.files, kFiles.journal, journal), std::nullopt);
  Change();
  const auto found = ReadScanJournal(fake_.files, kFiles.journal);
  ASSERT_EQ(found, journal);
  ASSERT_EQ(RollBack(fake_.files, kFiles, *found), std::nullopt);
  EXPECT_EQ(fake_.files.files.size(), before_.size());
  for (const auto& [path, file] : before_) {
    ASSERT_TRUE(fake_.files.Has(path)) << path;
    EXPECT_EQ(fake_.files.Bytes(path), file.bytes) << path;
    EXPECT_EQ(fake_.files.StampOf(path), file.stamp) << path;
  }
}

// The rollback is itself undone by nothing: when the disk fails half-way,
// the journal stays and the next run completes it.
TEST_F(ScanJournalTest, RollBackThatFailsHalfWayIsCompletedByTheNextOne) {
  ScanJournal journal;
  ASSERT_EQ(TakeJournal(fake_.files, kFiles, journal), std::nullopt);
  ASSERT_EQ(WriteScanJournal(fake_.files, kFiles.journal, journal), std::nullopt);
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
    ASSERT_EQ(RollBack(fake_.files, kFiles, *ReadScanJournal(fake_.files, kFiles.journal)),
              std::nullopt);
    for (const auto& [path, file] : before_) {
      EXPECT_EQ(fake_.files.Bytes(path), file.bytes) << path << " k=" << k;
      EXPECT_EQ(fake_.files.StampOf(path), file.stamp) << path << " k=" << k;
    }
    EXPECT_FALSE(fake_.files.Has(kFiles.inbound)) << k;
    ASSERT_LT(k, 100);
  }
}

TEST_F(ScanJournalTest, AJournalCutOffOrDamagedIsNone) {
  ScanJournal journal;
  ASSERT_EQ(TakeJournal(fake_.files, kFiles, journal), std::nullopt);
  const auto bytes = EncodeScanJournal(journal);
  EXPECT_EQ(DecodeScanJournal(bytes), journal);
  for (std::size_t length = 0; length < bytes.size(); ++length)
    EXPECT_EQ(DecodeScanJournal(std::span(bytes).first(length)), std::nullopt) << length;
  for (std::size_t at = 0; at < bytes.size(); at += 7) {
    auto damaged = bytes;
    damaged[at] ^= 1;
    EXPECT_EQ(DecodeScanJournal(damaged), std::nullopt) << at;
  }
  EXPECT_EQ(ReadScanJournal(fake_.files, kFiles.journal), std::nullopt) << "none written";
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
