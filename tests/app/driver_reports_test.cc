// The reports and bulletins as steps of a whole run of vamop.

#include <gtest/gtest.h>

#include "app/driver.h"
#include "support/call_files.h"
#include "support/small_mailer.h"

namespace vamo {
namespace {

using testing::CallEndingAt;
using testing::CallFileBytes;

class DriverReportsTest : public ::testing::Test {
 protected:
  // Both histories hold the same single call, dated 1 July, the month before the clock's 8 August.
  DriverReportsTest() {
    testing::PutSmallMailer(fake_, "STATUSLOG /bink/binkley.log\n");
    fake_.clock.now = {1993, 8, 8, 0, 22, 40, 17, 55};
    const auto calls = CallFileBytes({CallEndingAt(1993, 7, 1, 14, 20, 0, 1800)});
    fake_.files.PutBytes("/bink/SAVEIN.HIS", calls);
    fake_.files.PutBytes("/bink/SAVEOUT.HIS", calls);
  }

  int Run(const std::vector<std::string>& arguments) {
    return RunVamop(arguments, fake_.os);
  }

  // The console lines from the first action on, without the banner.
  std::string ActionLines() const {
    const std::string& text = fake_.console.text;
    // If the banner is absent both searches give npos, and npos + 1 wraps to 0, so the whole text
    // is returned instead of an exception.
    const std::size_t banner = text.find('\n', text.find("Compiled : "));
    return text.substr(banner + 1);
  }

  testing::FakeOs fake_;
};

TEST_F(DriverReportsTest, SummaryTrafficReportAndBulletinsInThisOrder) {
  // The words stand in another order than the steps: the run makes the summary first, then the
  // traffic report, then the bulletins.
  EXPECT_EQ(Run({"BULLETIN", "VIEW", "REPORT", "SUMMARY"}), 0);
  // The second parameter, VIEW, is the traffic report's target.
  EXPECT_EQ(ActionLines(),
            "vamop: VIEW is taken as the report's target (the word after REPORT) - put "
            "the node, or \":\" for all nodes, right after REPORT\n"
            "Creating summary report.. please wait!\n"
            "VAMO, creating report for VIEW.... wait...\n"
            "Files will be written in ./\n"
            "Thanx using VAMO for OS/2....\n");
  EXPECT_TRUE(fake_.files.Has("SUMMARY.REP"));
  EXPECT_TRUE(fake_.files.Has("VIEW.REP"));
  for (const char* chart : {"./MAILI.ASC", "./MAILI.ANS", "./MAILO.ASC", "./MAILO.ANS"})
    EXPECT_TRUE(fake_.files.Has(chart)) << chart;
}

TEST_F(DriverReportsTest, FileNotWrittenIsSaidAndTheRunEndsWithCodeOne) {
  // A report that cannot be created does not stop the run: the bulletins and the closing line
  // still follow, and the failure is kept for the exit code.
  fake_.files.unopenable.insert("SUMMARY.REP");
  EXPECT_EQ(Run({"VIEW", "SUMMARY", "BULLETIN"}), 1);
  EXPECT_EQ(ActionLines(),
            "Creating summary report.. please wait!\n"
            "Can't create SUMMARY.REP: Permission denied\n"
            "Files will be written in ./\n"
            "Thanx using VAMO for OS/2....\n");
  EXPECT_TRUE(fake_.files.Has("./MAILO.ANS"));
}

TEST_F(DriverReportsTest, ExitCodeWhenAFileIsNotWrittenAndAPartEndsTheRun) {
  struct Case {
    const char* what;
    std::vector<std::string> arguments;
    bool removeOutgoing;
    int exitCode;
  } const cases[] = {
      // The bulletins' own code stands.
      {"missing outgoing history", {"VIEW", "SUMMARY", "BULLETIN"}, true, 255},
      // GLANCE ends early with code 0 without a day file: the unwritten
      // report still makes it 1.
      {"GLANCE without a day file", {"VIEW", "SUMMARY", "GLANCE"}, false, 1},
  };
  // The fixture lasts for both rows, and the loop does not put SAVEOUT.HIS back after the first.
  // The second row asks for no bulletins, so its code 1 comes from the unwritten summary.
  for (const Case& c : cases) {
    fake_.files.unopenable.insert("SUMMARY.REP");
    if (c.removeOutgoing) fake_.files.files.erase("/bink/SAVEOUT.HIS");
    EXPECT_EQ(Run(c.arguments), c.exitCode) << c.what;
  }
}

TEST_F(DriverReportsTest, MissingHistoryForTheBulletinsSkipsTheLaterSteps) {
  // The incoming history is missed after the directory line is printed. Code 255 then ends the run
  // at once, so neither GLANCE nor the closing line adds anything to the text.
  fake_.files.files.erase("/bink/SAVEIN.HIS");
  EXPECT_EQ(Run({"VIEW", "BULLETIN", "GLANCE"}), 255);
  EXPECT_EQ(ActionLines(), "Files will be written in ./\nCan't find SAVEIN.HIS\n");
}

}  // namespace
}  // namespace vamo
