#include "platform/replacing_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/posix_file_system.h"
#include "support/fake_os.h"

namespace vamo {
namespace {

using testing::FakeFileSystem;

// Writes "new report" in three pieces and puts it in place.
bool WriteReport(FileSystem& files, const std::string& target) {
  ReplacingFile out(files, target);
  return out.opened() && out.Write("new ") && out.Write("rep") && out.Write("ort") &&
         out.Commit();
}

TEST(ReplacingFileTest, ReplacesTheFileOnlyOnceAllIsWritten) {
  FakeFileSystem files;
  files.Put("/out/R.REP", "old report");
  ASSERT_TRUE(WriteReport(files, "/out/R.REP"));
  EXPECT_EQ(files.Text("/out/R.REP"), "new report");
  EXPECT_EQ(files.ListDirectory("/out"), std::vector<std::string>{"R.REP"});
}

// A disk that fails at any one step (creating the temporary, a write, the
// rename) leaves the previous report whole and no temporary behind.
TEST(ReplacingFileTest, AFailureAtAnyStepLeavesThePreviousFile) {
  for (int k = 1; k <= 5; ++k) {
    FakeFileSystem files;
    files.Put("/out/R.REP", "old report");
    files.failAtChange = k;
    files.passingFault = true;
    EXPECT_FALSE(WriteReport(files, "/out/R.REP")) << k;
    EXPECT_EQ(files.Text("/out/R.REP"), "old report") << k;
    EXPECT_EQ(files.ListDirectory("/out"), std::vector<std::string>{"R.REP"}) << k;
  }
}

TEST(ReplacingFileTest, AWriterThatGivesUpLeavesThePreviousFile) {
  FakeFileSystem files;
  files.Put("/out/R.REP", "old report");
  {
    ReplacingFile out(files, "/out/R.REP");
    ASSERT_TRUE(out.Write("half"));
  }
  EXPECT_EQ(files.Text("/out/R.REP"), "old report");
  EXPECT_EQ(files.ListDirectory("/out").size(), 1u);
}

class ReplacingFileOnDiskTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/vamo-replace-XXXXXX";
    dir_ = ::mkdtemp(pattern);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  void Put(const std::string& name, const std::string& text) {
    std::ofstream(dir_ + "/" + name, std::ios::binary) << text;
  }
  std::string Read(const std::string& name) {
    std::ifstream in(dir_ + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  std::string dir_;
  PosixFileSystem files_;
};

// A link planted where the report goes is replaced, never followed.
TEST_F(ReplacingFileOnDiskTest, ALinkAtTheTargetIsReplacedNotFollowed) {
  Put("precious", "precious bytes");
  std::filesystem::create_symlink(dir_ + "/precious", dir_ + "/R.REP");
  ASSERT_TRUE(WriteReport(files_, dir_ + "/r.rep"));
  EXPECT_EQ(Read("precious"), "precious bytes");
  EXPECT_FALSE(std::filesystem::is_symlink(dir_ + "/R.REP"));
  EXPECT_EQ(Read("R.REP"), "new report");
}

TEST_F(ReplacingFileOnDiskTest, TheNewFileKeepsTheModeOfTheOldOne) {
  Put("R.REP", "old");
  ASSERT_EQ(::chmod((dir_ + "/R.REP").c_str(), 0600), 0);
  ASSERT_TRUE(WriteReport(files_, dir_ + "/R.REP"));
  struct stat info;
  ASSERT_EQ(::stat((dir_ + "/R.REP").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0600u);
  EXPECT_EQ(Read("R.REP"), "new report");
}

// A named temporary that is taken (a link planted there, or a file) is not
// used: its target stays as it was.
TEST_F(ReplacingFileOnDiskTest, ANamedTemporaryThatIsTakenIsRefused) {
  Put("precious", "precious bytes");
  std::filesystem::create_symlink(dir_ + "/precious", dir_ + "/NEW.HIS.TMP");
  std::filesystem::create_symlink(dir_ + "/nowhere", dir_ + "/DANGLING.TMP");
  for (const std::string temporary : {"NEW.HIS.TMP", "DANGLING.TMP"}) {
    ReplacingFile out(files_, dir_ + "/NEW.HIS", dir_ + "/" + temporary);
    EXPECT_FALSE(out.opened()) << temporary;
    EXPECT_EQ(out.error(), FileError::kExists) << temporary;
  }
  EXPECT_EQ(Read("precious"), "precious bytes");
  EXPECT_FALSE(std::filesystem::exists(dir_ + "/nowhere"));
  EXPECT_TRUE(std::filesystem::is_symlink(dir_ + "/NEW.HIS.TMP"));
}

// What cannot be replaced by a file is refused before anything is made:
// /dev/stdout named as output must not become a file in /dev.
TEST_F(ReplacingFileOnDiskTest, ATargetThatIsNoRegularFileIsRefused) {
  std::filesystem::create_directory(dir_ + "/dir");
  ASSERT_EQ(::mkfifo((dir_ + "/fifo").c_str(), 0600), 0);
  for (const std::string& target : {dir_ + "/dir", dir_ + "/fifo", std::string("/dev/null")}) {
    ReplacingFile out(files_, target);
    EXPECT_FALSE(out.opened()) << target;
    EXPECT_EQ(out.error(), FileError::kNotPlainFile) << target;
  }
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_), {}), 2);
}

}  // namespace
}  // namespace vamo
