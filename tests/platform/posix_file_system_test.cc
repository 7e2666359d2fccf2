#include "platform/posix_file_system.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "base/packed_date_time.h"

namespace vamo {
namespace {

// GoogleTest makes a new fixture object for each test, so no file, lock or stamp passes from one
// to the next and names such as "log" or "link" can be used again.
class PosixFileSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the generated name over the six X characters, so the pattern has to be a
    // local array; a string literal could not be written to.
    char pattern[] = "/tmp/vamo-fs-XXXXXX";
    dir_ = ::mkdtemp(pattern);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // The stream is a temporary that is flushed and closed at the end of the statement, so the bytes
  // are in the file when Write returns. A file of that name is emptied first.
  void Write(const std::string& name, const std::string& bytes) {
    std::ofstream(dir_ + "/" + name, std::ios::binary) << bytes;
  }

  // Collects entries until kEnd, which is not stored itself. An unterminated tail is stored, so
  // "a\nb" gives two entries, the second with kUnterminated.
  std::vector<std::pair<LineStatus, std::string>> Lines(const std::string& name,
                                                        std::size_t max = 255) {
    std::vector<std::pair<LineStatus, std::string>> result;
    auto reader = files_.OpenText(dir_ + "/" + name);
    EXPECT_NE(reader, nullptr);
    std::string line;
    for (;;) {
      const LineStatus status = reader->ReadLine(line, max);
      if (status == LineStatus::kEnd) break;
      result.emplace_back(status, line);
    }
    return result;
  }

  std::string dir_;
  PosixFileSystem files_;
};

// Four LFs and a tail make five entries. The empty line between two LFs is reported, not skipped,
// and a CR in the middle of a line is part of its text.
TEST_F(PosixFileSystemTest, ReadsLinesWithEitherLineEndAndReportsTheUnterminatedTail) {
  Write("log", "one\r\ntwo\n\nthree\rmid\nlast");
  const auto lines = Lines("log");
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0], std::make_pair(LineStatus::kLine, std::string("one")));
  EXPECT_EQ(lines[1], std::make_pair(LineStatus::kLine, std::string("two")));
  EXPECT_EQ(lines[2], std::make_pair(LineStatus::kLine, std::string("")));
  EXPECT_EQ(lines[3], std::make_pair(LineStatus::kLine, std::string("three\rmid")));
  EXPECT_EQ(lines[4], std::make_pair(LineStatus::kUnterminated, std::string("last")));
}

TEST_F(PosixFileSystemTest, CutsLongLinesAndDropsTheirRest) {
  // More than four buffers of 64 KiB, so the rest of the cut line has to be skipped over several
  // reads. If that rest came back as further lines, there would be more than three entries.
  const std::string longLine(300000, 'x');
  Write("log", longLine + "\r\nabcd\r\nabc\r\n");
  const auto lines = Lines("log", 3);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].second, "xxx");
  EXPECT_EQ(lines[1].second, "abc");
  EXPECT_EQ(lines[2].second, "abc");
}

// Lines are read a buffer at a time; wherever a buffer ends, inside a line,
// between CR and LF or right after a line end, every line comes out whole.
TEST_F(PosixFileSystemTest, LinesAcrossReadBuffersComeOutWhole) {
  std::string text;
  std::vector<std::string> expected;
  // A buffer of 64 KiB ends between the CR and the LF of the 656th line.
  for (std::size_t n = 0; n < 656; ++n) {
    // 655 lines of 98 + 2 bytes make 65500, and the 35 characters here bring that to 65535. The CR
    // is then byte 65536, the last of the buffer, and the LF is the first of the next.
    const std::string line(n < 655 ? 98 : 35, 'x');
    text += line + "\r\n";
    expected.push_back(line);
  }
  for (std::size_t n = 0; text.size() < 300000; ++n) {
    // Lengths go up by 7 from 0 to 294 and start again after 43 lines, so buffers end at varying
    // places and lengths from 259 on pass the limit of 255. The changing letter shows up a piece
    // that lands in the wrong line.
    const std::string line(n * 7 % 301, static_cast<char>('a' + n % 26));
    const bool crlf = n % 3 != 0;
    text += line + (crlf ? "\r\n" : "\n");
    // A CR is dropped with the line end unless the cut leaves it out anyway.
    expected.push_back(line.substr(0, 255));
  }
  // A CR as the last byte of the file is dropped although no LF follows, but the line still counts
  // as unterminated.
  text += "tail\r";
  Write("log", text);
  const auto lines = Lines("log");
  ASSERT_EQ(lines.size(), expected.size() + 1);
  for (std::size_t i = 0; i < expected.size(); ++i) {
    // ASSERT stops at the first wrong line; one lost or extra line would otherwise make nearly all
    // later ones fail too.
    ASSERT_EQ(lines[i].first, LineStatus::kLine) << "line " << i;
    ASSERT_EQ(lines[i].second, expected[i]) << "line " << i;
  }
  EXPECT_EQ(lines.back(), std::make_pair(LineStatus::kUnterminated, std::string("tail")));
}

TEST_F(PosixFileSystemTest, FindsExistingComponentsWithoutRegardToCase) {
  std::filesystem::create_directories(dir_ + "/Nodelist/sub");
  Write("Nodelist/sub/NodeX.Dat", "data");
  // Differs from the disk in separators and in the case of both directories and the file, so each
  // of these components has to be looked up, not just the last.
  const std::string upper = dir_ + "\\NODELIST\\SUB\\NODEX.DAT";
  EXPECT_EQ(ResolveHostPath(upper), dir_ + "/Nodelist/sub/NodeX.Dat");
  auto opened = files_.Open(upper, OpenMode::kRead);
  ASSERT_NE(opened.file, nullptr);
  EXPECT_EQ(opened.file->Size(), 4u);
  // A new file keeps the name it was given, in the resolved directory.
  EXPECT_EQ(ResolveHostPath(dir_ + "/NODELIST/NEW.HIS"), dir_ + "/Nodelist/NEW.HIS");
}

TEST_F(PosixFileSystemTest, OpenModesCreateReplaceAndReportErrors) {
  // A missing file and a missing directory give different errors, the second even in a mode that
  // would create the file.
  auto missing = files_.Open(dir_ + "/none", OpenMode::kRead);
  EXPECT_EQ(missing.file, nullptr);
  EXPECT_EQ(missing.error, FileError::kNotFound);
  EXPECT_EQ(files_.Open(dir_ + "/nodir/x", OpenMode::kCreateReplace).error,
            FileError::kPathNotFound);

  auto created = files_.Open(dir_ + "/rec", OpenMode::kReadWriteCreate);
  ASSERT_NE(created.file, nullptr);
  EXPECT_TRUE(created.created);
  const std::uint8_t bytes[] = {1, 2, 3};
  // Three bytes at offset 5 of an empty file make it 5 + 3 = 8 long. Reading 4 bytes from offset 6
  // then returns the 2 that are left: a short count, not a failure.
  EXPECT_TRUE(created.file->WriteAt(5, bytes));
  EXPECT_EQ(created.file->Size(), 8u);
  std::uint8_t back[4] = {};
  EXPECT_EQ(created.file->ReadAt(6, back), 2u);
  created.file.reset();

  auto again = files_.Open(dir_ + "/rec", OpenMode::kReadWriteCreate);
  EXPECT_FALSE(again.created);
  auto replaced = files_.Open(dir_ + "/rec", OpenMode::kCreateReplace);
  EXPECT_EQ(replaced.file->Size(), 0u);
  // REC removes rec, as names are matched without regard to case, and the second call fails
  // because nothing is left. The handles again and replaced are still open, which does not stop a
  // removal on POSIX.
  EXPECT_TRUE(files_.Delete(dir_ + "/REC"));
  EXPECT_FALSE(files_.Delete(dir_ + "/rec"));
}

TEST_F(PosixFileSystemTest, StampRoundTripsInLocalTime) {
  auto file = files_.Open(dir_ + "/out", OpenMode::kReadWriteCreate).file;
  const PackedDateTime stamp = PackDateTime(1993, 12, 15, 14, 35, 46);
  ASSERT_TRUE(file->SetStamp(stamp));
  EXPECT_EQ(file->Stamp(), stamp);
  // Closing and opening again shows that the stamp is kept with the file and that the close does
  // not put the current time over it.
  file.reset();
  EXPECT_EQ(files_.Open(dir_ + "/out", OpenMode::kRead).file->Stamp(), stamp);
}

// The steps a scan and the converter use to put a file down safely.
TEST_F(PosixFileSystemTest, CutsSyncsAndRenamesOverAnExistingName) {
  Write("old.his", "old contents");
  Write("part", "0123456789");
  auto part = files_.Open(dir_ + "/PART", OpenMode::kReadWrite).file;
  ASSERT_NE(part, nullptr);
  EXPECT_TRUE(part->Truncate(4));
  EXPECT_EQ(part->Size(), 4u);
  EXPECT_TRUE(part->Sync());
  part.reset();
  // Both names differ in case from the disk. The source is found as part, and the target replaces
  // old.his under its existing spelling instead of appearing beside it as OLD.HIS.
  EXPECT_TRUE(files_.Rename(dir_ + "/PART", dir_ + "/OLD.HIS"));
  EXPECT_FALSE(std::filesystem::exists(dir_ + "/part"));
  std::ifstream in(dir_ + "/old.his", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "0123");
  EXPECT_FALSE(files_.Rename(dir_ + "/none", dir_ + "/other"));
}

TEST_F(PosixFileSystemTest, SameFileSeesThroughCaseSeparatorsDotsAndLinks) {
  std::filesystem::create_directories(dir_ + "/Bink");
  Write("Bink/SaveOut.his", "calls");
  Write("Bink/SaveIn.his", "calls");
  std::filesystem::create_symlink(dir_ + "/Bink/SaveOut.his", dir_ + "/link");
  const std::string history = dir_ + "/Bink/SaveOut.his";
  struct Case {
    std::string other;
    bool same;
  } const cases[] = {
      {dir_ + "\\BINK\\SAVEOUT.HIS", true},
      {dir_ + "/bink/../Bink/./saveout.HIS", true},
      {dir_ + "/link", true},
      {dir_ + "/Bink/SaveIn.his", false},
      {dir_ + "/Bink/none.his", false},
  };
  for (const Case& c : cases) EXPECT_EQ(files_.SameFile(c.other, history), c.same) << c.other;
  // Two names that lead to no file are not the same file, even when they differ only in case.
  EXPECT_FALSE(files_.SameFile(dir_ + "/none", dir_ + "/NONE"));
}

// A FIFO would keep the open waiting for a writer, and a device such as
// /dev/zero gives bytes without end: only regular files are opened.
TEST_F(PosixFileSystemTest, OpensRegularFilesOnly) {
  std::filesystem::create_directory(dir_ + "/dir");
  ASSERT_EQ(::mkfifo((dir_ + "/fifo").c_str(), 0600), 0);
  for (const std::string& path : {dir_ + "/fifo", dir_ + "/dir", std::string("/dev/zero")}) {
    EXPECT_EQ(files_.OpenText(path), nullptr) << path;
    for (const OpenMode mode : {OpenMode::kRead, OpenMode::kReadWrite}) {
      const OpenResult opened = files_.Open(path, mode);
      EXPECT_EQ(opened.file, nullptr) << path;
      // A directory is said as the system says it ("Is a directory").
      EXPECT_EQ(opened.error,
                path == dir_ + "/dir" ? FileError::kAccessDenied : FileError::kNotPlainFile)
          << path;
    }
  }
}

TEST_F(PosixFileSystemTest, CreateNewNeverGoesThroughALink) {
  Write("precious", "precious bytes");
  std::filesystem::create_symlink(dir_ + "/precious", dir_ + "/link");
  std::filesystem::create_symlink(dir_ + "/absent", dir_ + "/dangling");
  // The three ways a name can be taken. The dangling link is the hard one: a check that follows
  // links would find the name free, and the open would then create absent.
  for (const char* name : {"link", "dangling", "precious"}) {
    const OpenResult opened = files_.Open(dir_ + "/" + name, OpenMode::kCreateNew);
    EXPECT_EQ(opened.file, nullptr) << name;
    EXPECT_EQ(opened.error, FileError::kExists) << name;
  }
  EXPECT_FALSE(std::filesystem::exists(dir_ + "/absent"));
  std::ifstream in(dir_ + "/precious", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "precious bytes");
  const OpenResult created = files_.Open(dir_ + "/new", OpenMode::kCreateNew);
  EXPECT_NE(created.file, nullptr);
  EXPECT_TRUE(created.created);
}

// The program's own files: a link, a FIFO or a directory in their place is
// refused and left as it is; a new file is never made over a taken name.
TEST_F(PosixFileSystemTest, OwnFilesAreNeverReachedThroughALink) {
  Write("target", "keep");
  const std::string link = dir_ + "/SCANJRNL.VAM";
  ASSERT_EQ(::symlink((dir_ + "/target").c_str(), link.c_str()), 0);
  ASSERT_EQ(::mkfifo((dir_ + "/SCANPOS.VAM").c_str(), 0644), 0);
  std::filesystem::create_directory(dir_ + "/DIR.VAM");
  // The FIFO is asked for in lower case, so the lookup without regard to case has to come before
  // the refusal; an exact match would find the name free and create a second file.
  for (const char* name : {"SCANJRNL.VAM", "scanpos.vam", "DIR.VAM"}) {
    OpenResult opened = files_.Open(dir_ + "/" + name, OpenMode::kReadNoLink);
    EXPECT_FALSE(opened.file) << name;
    EXPECT_NE(opened.error, FileError::kNone) << name;
    opened = files_.Open(dir_ + "/" + name, OpenMode::kCreateNew);
    EXPECT_FALSE(opened.file) << name;
  }
  // Reading and locking refuse the link for what it is, while creating refuses it because the name
  // is taken, hence the different errors.
  EXPECT_EQ(files_.Open(link, OpenMode::kReadNoLink).error, FileError::kNotPlainFile);
  EXPECT_EQ(files_.Open(link, OpenMode::kCreateNew).error, FileError::kExists);
  EXPECT_EQ(files_.Lock(link, LockKind::kExclusive, {}, {}).error, FileError::kNotPlainFile);
  std::ifstream target(dir_ + "/target");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(target), {}), "keep");

  OpenResult made = files_.Open(dir_ + "/NEW.VAM", OpenMode::kCreateNew);
  ASSERT_TRUE(made.file);
  EXPECT_TRUE(made.created);
  ASSERT_TRUE(made.file->WriteAt(0, std::vector<std::uint8_t>{1, 2}));
  EXPECT_EQ(files_.Open(dir_ + "/NEW.VAM", OpenMode::kCreateNew).error, FileError::kExists);
  // made is still open here, so its two bytes must be visible through a second handle without a
  // close or a Sync.
  EXPECT_EQ(files_.Open(dir_ + "/NEW.VAM", OpenMode::kReadNoLink).file->Size(), 2u);
}

// flock locks belong to the open file, so two in one process exclude each
// other as two processes would.
TEST_F(PosixFileSystemTest, LocksExcludeWritersAndLetReadersShare) {
  const std::string path = dir_ + "/VAMOLOCK.VAM";
  EXPECT_EQ(files_.Lock(path, LockKind::kShared, {}, {}).error, FileError::kNotFound);
  EXPECT_FALSE(std::filesystem::exists(path)) << "a reader makes no lock file";

  LockResult writer = files_.Lock(path, LockKind::kExclusive, {}, {});
  ASSERT_TRUE(writer.lock);
  int waits = 0;
  const LockResult second =
      files_.Lock(path, LockKind::kShared, std::chrono::milliseconds(120),
                  {.begins = [&] { ++waits; }, .between = {}});
  EXPECT_FALSE(second.lock);
  EXPECT_TRUE(second.busy);
  EXPECT_EQ(waits, 1);
  writer.lock.reset();

  LockResult reader = files_.Lock(path, LockKind::kShared, {}, {});
  ASSERT_TRUE(reader.lock);
  EXPECT_TRUE(files_.Lock(path, LockKind::kShared, {}, {}).lock);
  EXPECT_TRUE(files_.Lock(path, LockKind::kExclusive, {}, {}).busy);
  reader.lock.reset();
  EXPECT_TRUE(files_.Lock(path, LockKind::kExclusive, {}, {}).lock);
  EXPECT_TRUE(std::filesystem::exists(path)) << "never deleted";
}

// A writer waiting behind a reader marks the lock, so a reader that comes
// after it waits too. Its caller may give the wait up between two tries
// (the user pressed Esc): the mark goes with it, and readers go on at once.
// A caller that comes back at once does not make the tries come sooner.
TEST_F(PosixFileSystemTest, AWaitGivenUpByItsCallerWithdrawsTheWritersMark) {
  const std::string path = dir_ + "/VAMOLOCK.VAM";
  Write("VAMOLOCK.VAM", "");
  LockResult reader = files_.Lock(path, LockKind::kShared, {}, {});
  ASSERT_TRUE(reader.lock);
  int begun = 0;
  std::vector<std::chrono::steady_clock::time_point> pauses;
  std::vector<bool> laterReaderKeptOut;
  const LockResult writer = files_.Lock(
      path, LockKind::kExclusive, std::chrono::seconds(60),
      {.begins = [&] { ++begun; },
       .between = [&](std::chrono::milliseconds most) {
         EXPECT_GT(most.count(), 0);
         EXPECT_LE(most.count(), 50);
         pauses.push_back(std::chrono::steady_clock::now());
         laterReaderKeptOut.push_back(files_.Lock(path, LockKind::kShared, {}, {}).busy);
         return pauses.size() < 3;
       }});
  EXPECT_TRUE(writer.givenUp);
  EXPECT_FALSE(writer.lock);
  EXPECT_FALSE(writer.busy);
  EXPECT_EQ(begun, 1);
  ASSERT_EQ(pauses.size(), 3u);
  EXPECT_EQ(laterReaderKeptOut, std::vector<bool>(3, true));
  for (std::size_t i = 1; i < pauses.size(); ++i)
    EXPECT_GE(pauses[i] - pauses[i - 1], std::chrono::milliseconds(40)) << "no spinning";

  const LockResult after = files_.Lock(path, LockKind::kShared, {}, {});
  EXPECT_TRUE(after.lock) << "a reader after a writer that gave up does not wait";
  EXPECT_TRUE(files_.Lock(path, LockKind::kExclusive, {}, {}).busy) << "the first reader holds on";
}

}  // namespace
}  // namespace vamo
