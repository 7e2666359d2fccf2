#include "platform/run_as_owner.h"

#include <gtest/gtest.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

namespace vamo {
namespace {

TEST(RunAsOwnerTest, RootWorksAsRootOnlyWhereNobodyElseCanPutAnything) {
  struct Case {
    const char* name;
    DirectoryStanding directory;
    RootWork expected;
  };
  const Case cases[] = {
      {"the mailer's user's", {1000, 1000, 0755, true}, RootWork::kAsOwner},
      {"the user's, open to all", {1000, 1000, 0777, false}, RootWork::kAsOwner},
      {"root's alone", {0, 0, 0755, true}, RootWork::kAsRoot},
      {"root's, writable by group root", {0, 0, 0775, true}, RootWork::kAsRoot},
      {"root's, writable by another group", {0, 50, 0775, true}, RootWork::kRefused},
      {"root's, writable by all", {0, 0, 0757, true}, RootWork::kRefused},
      {"root's, sticky and writable by all", {0, 0, 01777, true}, RootWork::kRefused},
      {"root's, below a directory of another", {0, 0, 0755, false}, RootWork::kRefused},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ChooseRootWork(c.directory), c.expected) << c.name;
}

// The real change of user, in a child process: it takes the owner's user and
// group, and nothing of root's is left (no group of root's, no way back).
TEST(RunAsOwnerTest, RootBecomesTheOwnerForGood) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can change its user";
  uid_t owner = 47100;
  while (::getpwuid(owner) != nullptr || ::getgrgid(owner) != nullptr) ++owner;
  const std::filesystem::path directory =
      std::filesystem::temp_directory_path() / ("vamo-owner-" + std::to_string(::getpid()));
  std::filesystem::create_directory(directory);
  ASSERT_EQ(::chown(directory.c_str(), owner, owner), 0);

  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (WorkAsOwnerOf(directory.string())) ::_exit(1);
    gid_t groups[8];
    const int count = ::getgroups(8, groups);
    const bool asOwner = ::getuid() == owner && ::geteuid() == owner && ::getgid() == owner &&
                         ::getegid() == owner && count == 1 && groups[0] == owner;
    if (!asOwner) ::_exit(2);
    if (::setuid(0) == 0 || ::setgid(0) == 0) ::_exit(3);
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  std::filesystem::remove(directory);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: refused, 2: not the owner, 3: root regained";
}

}  // namespace
}  // namespace vamo
