/*
 * Checks how one binkd.cfg line is split into words and how a whole configuration is read together
 * with its includes. The reading tests put files into a FakeOs, call ReadBinkdConfig on a path and
 * look at what comes back: an empty run end on success, the filled BinkdConfig, and the error text
 * on the fake console.
 */
#include "frame/binkd_config_reader.h"

#include <gtest/gtest.h>

#include "support/fake_os.h"

namespace vamo {
namespace {

using testing::FakeOs;

TEST(BinkdConfigWords, BlanksQuotesAndComments) {
  using Words = std::vector<std::string>;
  // In these cases a # opens a comment only at the start of a word, so /x#y stays whole while #log
  // empties the line. Quotes keep blanks inside a word and are dropped themselves; an unclosed one
  // runs to the end of the line. The \r of a DOS line end must not stick to the last address.
  const std::pair<std::string_view, Words> cases[] = {
      {"log /var/log/binkd/binkd", {"log", "/var/log/binkd/binkd"}},
      {"  address\t2:5047/999@fidonet 2:5020/999.1@fidonet\r",
       {"address", "2:5047/999@fidonet", "2:5020/999.1@fidonet"}},
      {"sysname \"Ivan's BBS\" # the name", {"sysname", "Ivan's BBS"}},
      {"log \"/var/log/my binkd\"", {"log", "/var/log/my binkd"}},
      {"# log /x", {}},
      {"#log /x", {}},
      {"log /x#y", {"log", "/x#y"}},
      {"sysname \"open", {"sysname", "open"}},
      {"", {}},
  };
  for (const auto& [line, words] : cases) EXPECT_EQ(BinkdConfigWords(line), words) << line;
}

// As Debian ships it: the log, two addresses, an include holding more, and
// binkd's other keywords, which are skipped.
TEST(ReadBinkdConfig, LogAndAddressesFromTheFileAndItsIncludes) {
  FakeOs fake;
  fake.files.Put("/etc/binkd/binkd.cfg",
                 "# binkd\n"
                 "domain fidonet /var/spool/ftn/outb 2\n"
                 "Address 2:5047/999@fidonet 2:5020/999.1@fidonet\n"
                 "log /var/log/binkd/binkd\n"
                 "exec \"d:\\\\fido\\\\allfix.exe RP\" *.req\n"
                 "include binkd.inc\n"
                 "no-such-keyword at all\n");
  fake.files.Put("/etc/binkd/binkd.inc", "node 1:2/3 host pwd\naddress 1:2/4\n");
  BinkdConfig config;
  ASSERT_EQ(ReadBinkdConfig(fake.os, "/etc/binkd/binkd.cfg", config), std::nullopt);
  EXPECT_EQ(config.logPath, "/var/log/binkd/binkd");
  // Addresses stand in the order they are read, the include's last. Node 999 shows that the domain
  // was taken off before parsing, as ParseAddress reads 2:240/100@fidonet as node 0. The 1:2/3 of
  // the node line is not among them.
  const std::vector<NodeAddress> addresses{{2, 5047, 999, 0}, {2, 5020, 999, 1}, {1, 2, 4, 0}};
  EXPECT_EQ(config.addresses, addresses);
  EXPECT_EQ(fake.console.errors, "");
}

// Each mistake is one line naming the file, and the run ends.
TEST(ReadBinkdConfig, MistakesAreSaidAndEndTheRun) {
  struct Case {
    std::string cfg;
    std::string error;
  };
  // The third file includes itself by its relative name, so reading would never end without a
  // limit on the depth. The 2 in its message is the line of the include.
  const Case cases[] = {
      {"address 2:2/2\n", "/b/binkd.cfg has no log line: binkd writes no log to scan\n"},
      {"log x\ninclude /b/missing.inc\n", "Can't find/open /b/missing.inc\n"},
      {"log x\ninclude binkd.cfg\n",
       "/b/binkd.cfg:2: includes nested too deep - is there a loop?\n"},
  };
  for (const Case& c : cases) {
    FakeOs fake;
    fake.files.Put("/b/binkd.cfg", c.cfg);
    BinkdConfig config;
    const MaybeRunEnd end = ReadBinkdConfig(fake.os, "/b/binkd.cfg", config);
    ASSERT_TRUE(end.has_value()) << c.cfg;
    EXPECT_EQ(end->exitCode, 1);
    EXPECT_EQ(fake.console.errors, c.error) << c.cfg;
  }
  FakeOs fake;
  BinkdConfig config;
  EXPECT_TRUE(ReadBinkdConfig(fake.os, "/b/none.cfg", config).has_value());
  EXPECT_EQ(fake.console.errors, "Can't find/open /b/none.cfg\n");
}

// A relative log is beside the file that names it.
TEST(ReadBinkdConfig, RelativePathsAreTakenFromTheNamingFile) {
  FakeOs fake;
  // The include is taken from /b, the log inside it from /b/sub. Resolving both against the first
  // file would give /b/binkd.log.
  fake.files.Put("/b/binkd.cfg", "include sub/more.inc\n");
  fake.files.Put("/b/sub/more.inc", "log binkd.log\n");
  BinkdConfig config;
  ASSERT_EQ(ReadBinkdConfig(fake.os, "/b/binkd.cfg", config), std::nullopt);
  EXPECT_EQ(config.logPath, "/b/sub/binkd.log");
}

}  // namespace
}  // namespace vamo
