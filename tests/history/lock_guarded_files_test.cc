#include "history/lock_guarded_files.h"

#include <gtest/gtest.h>

#include <functional>

#include "support/fake_os.h"

namespace vamo {
namespace {

const std::string kLockPath = "/mail/VAMOLOCK.VAM";
const std::string kHistory = "/mail/SAVEOUT.HIS";

// Once the lock file at its path is another one, no change of any kind
// reaches the disk; reading goes on, and a file opened before is held to
// the same rule.
TEST(LockGuardedFilesTest, NoChangeOnceTheLockFileIsAnotherOne) {
  using Change = std::function<bool(FileSystem&, RandomAccessFile&)>;
  const std::vector<std::uint8_t> kBytes{1, 2, 3};
  struct Case {
    const char* name;
    Change change;
  } cases[] = {
      {"write", [&](FileSystem&, RandomAccessFile& f) { return f.WriteAt(1, kBytes); }},
      {"cut", [](FileSystem&, RandomAccessFile& f) { return f.Truncate(1); }},
      {"stamp", [](FileSystem&, RandomAccessFile& f) { return f.SetStamp(0x1B000000); }},
      {"time", [](FileSystem&, RandomAccessFile& f) { return f.SetModifiedAt({5, 0}); }},
      {"delete", [](FileSystem& files, RandomAccessFile&) { return files.Delete(kHistory); }},
      {"rename",
       [](FileSystem& files, RandomAccessFile&) { return files.Rename(kHistory, "/mail/X"); }},
      {"create",
       [](FileSystem& files, RandomAccessFile&) {
         return files.Open("/mail/NEW", OpenMode::kCreateNew).file != nullptr;
       }},
  };
  for (const Case& c : cases) {
    for (const bool replaced : {false, true}) {
      testing::FakeFileSystem disk;
      disk.PutBytes(kHistory, {9, 9, 9, 9}, 0x1A000000);
      LockResult lock = disk.Lock(kLockPath, LockKind::kExclusive, {}, {});
      ASSERT_TRUE(lock.lock);
      LockGuardedFiles guarded(disk, *lock.lock);
      auto file = guarded.Open(kHistory, OpenMode::kReadWrite).file;
      ASSERT_TRUE(file);
      const auto before = disk.files;
      if (replaced) ++disk.lockFileGeneration[kLockPath];
      EXPECT_EQ(c.change(guarded, *file), !replaced) << c.name << " " << replaced;
      EXPECT_EQ(guarded.lost(), replaced) << c.name;
      if (replaced) {
        EXPECT_EQ(disk.files, before) << c.name;
        std::vector<std::uint8_t> read(4);
        EXPECT_TRUE(ReadExactly(*file, 0, read)) << c.name;
        // Lost for good, even if the name led back to the file held.
        --disk.lockFileGeneration[kLockPath];
        EXPECT_FALSE(guarded.StillHeld()) << c.name;
      }
    }
  }
}

}  // namespace
}  // namespace vamo
