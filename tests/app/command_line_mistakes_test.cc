// What a whole run says about mistyped command lines, and what it still
// does: the warning on standard error, the exit code and the files written.

#include <gtest/gtest.h>

#include <set>

#include "app/driver.h"
#include "support/call_files.h"
#include "support/small_mailer.h"

namespace vamo {
namespace {

using testing::CallEndingAt;
using testing::CallFileBytes;

constexpr char kTargetHint[] =
    " is taken as the report's target (the word after REPORT) - put the node, "
    "or \":\" for all nodes, right after REPORT\n";

class CommandLineMistakesTest : public ::testing::Test {
 protected:
  CommandLineMistakesTest() {
    testing::PutSmallMailer(fake_);
    fake_.clock.now = {1993, 9, 8, 3, 22, 40, 17, 55};
    const auto calls = CallFileBytes({CallEndingAt(1993, 8, 1, 14, 20, 0, 1800)});
    fake_.files.PutBytes("/bink/SAVEIN.HIS", calls);
    fake_.files.PutBytes("/bink/SAVEOUT.HIS", calls);
  }

  // The files a run made.
  std::set<std::string> Run(const std::vector<std::string>& arguments, int& code) {
    std::set<std::string> before;
    for (const auto& [path, file] : fake_.files.files) before.insert(path);
    code = RunVamop(arguments, fake_.os);
    std::set<std::string> made;
    for (const auto& [path, file] : fake_.files.files)
      if (!before.count(path)) made.insert(path);
    return made;
  }

  testing::FakeOs fake_;
};

TEST_F(CommandLineMistakesTest, EachMistakeIsNamedAndTheRunGoesOnByTheRules) {
  struct Case {
    std::vector<std::string> arguments;
    std::string errors;          // standard error, every line
    std::set<std::string> made;  // files written
    const char* period;          // the report's header, when one is written
  };
  const Case cases[] = {
      // Words nobody knows: named, ignored, the run ends normally.
      {{"VIEW", "PACK", "SUMARY"},
       "vamop: SUMARY is no command word or option - ignored; did you mean SUMMARY?\n", {},
       nullptr},
      {{"--vesion", "VIEW", "PACK", "-x", "/REPORT"},
       "vamop: --vesion is no command word or option - ignored; did you mean --version?\n"
       "vamop: -x is no command word or option - ignored\n"
       "vamop: /REPORT is no command word or option - ignored; did you mean REPORT?\n", {},
       nullptr},
      {{"VIEW", "PACK", ""}, "vamop: \"\" is no command word or option - ignored\n", {}, nullptr},
      // Everything known: no word at all.
      {{"view", "pack", "/ee", "/CBINKLEY.CFG", "-q"}, "", {}, nullptr},
      {{"REPORT", "2:240/5", "-D", "-m2", "-P3", "-I", "-Fx.rep", "VIEW", "/D/tmp"},
       "", {"x.rep"}, "01.07.93 to : 01.10.93"},
      // Doubtful -M and -P: the report is written as the rule reads them.
      {{"REPORT", ":", "-Mxyz", "VIEW"},
       "vamop: -Mxyz is no number - the report covers 01.08.93 to 01.09.93\n",
       {"ALLNODES.REP"}, "01.08.93 to : 01.09.93"},
      {{"REPORT", ":", "-M-3", "VIEW"},
       "vamop: -M-3 is negative - the report covers 01.12.93 to 01.01.94\n",
       {"ALLNODES.REP"}, "01.12.93 to : 01.01.94"},
      {{"REPORT", ":", "-P-1", "VIEW"},
       "vamop: -P-1 is negative - the report covers 01.08.93 to 01.07.93\n",
       {"ALLNODES.REP"}, "01.08.93 to : 01.07.93"},
      {{"REPORT", ":", "-P", "VIEW"},
       "vamop: -P covers no month - the report covers 01.08.93 to 01.08.93\n",
       {"ALLNODES.REP"}, "01.08.93 to : 01.08.93"},
      {{"REPORT", ":", "-M99999999999", "VIEW"},
       "vamop: -M99999999999 is too large - the report covers 01.08.93 to 01.09.93\n",
       {"ALLNODES.REP"}, "01.08.93 to : 01.09.93"},
      {{"REPORT", ":", "-M$100000000", "VIEW"},
       "vamop: -M$100000000 is too large - the report covers 01.08.93 to 01.09.93\n",
       {"ALLNODES.REP"}, "01.08.93 to : 01.09.93"},
      // Zero in nine hexadecimal digits is zero: this month, no warning.
      {{"REPORT", ":", "-M$000000000", "VIEW"}, "", {"ALLNODES.REP"}, "01.09.93 to : 01.10.93"},
      // A target that is no target: the report is still written for it.
      {{"REPORT", "-D", "VIEW"}, std::string("vamop: -D") + kTargetHint, {"-D.REP"},
       "01.08.93 to : 01.09.93"},
      {{"REPORT", "/EE", "VIEW"}, std::string("vamop: /EE") + kTargetHint, {"_EE.REP"},
       "01.08.93 to : 01.09.93"},
      {{"VIEW", "REPORT", "2:240/5"},
       std::string("vamop: 2:240/5 is no command word or option - ignored\nvamop: REPORT") +
           kTargetHint,
       {"REPORT.REP"}, "01.08.93 to : 01.09.93"},
  };
  const auto allFiles = fake_.files.files;
  for (const Case& c : cases) {
    const std::string label = ::testing::PrintToString(c.arguments);
    fake_.files.files = allFiles;
    fake_.console = {};
    int code = -1;
    EXPECT_EQ(Run(c.arguments, code), c.made) << label;
    EXPECT_EQ(code, 0) << label;
    EXPECT_EQ(fake_.console.errors, c.errors) << label;
    if (c.period) {
      ASSERT_EQ(c.made.size(), 1u);
      EXPECT_NE(fake_.files.Text(*c.made.begin()).find(std::string(" traffic from : ") +
                                                       c.period),
                std::string::npos)
          << label;
    }
  }
}

}  // namespace
}  // namespace vamo
