/*
 * Runs vamop against a fake operating system and checks what it prints, which files it touches and
 * what it returns. The fixture lays out a small mailer in memory; a test then calls Run for a
 * whole run and its exit code, or Prepare, which stops after PrepareRun and hands back the
 * RunState. Both work on the same fake_, so tests with several runs reset the console or the files
 * where leftovers would count. VIEW and PACK together leave out both the scan and the viewer,
 * which keeps such a run down to banner and closing line.
 */
#include "app/driver.h"

#include <gtest/gtest.h>

#include "frame/line_rules.h"
#include "support/small_mailer.h"

namespace vamo {
namespace {

using testing::FakeOs;

constexpr char kClosing[] = "Thanx using VAMO for OS/2....";

class DriverTest : public ::testing::Test {
 protected:
  DriverTest() {
    // NODELIST is taken as written: its letter case names the files.
    testing::PutSmallMailer(fake_, "STATUSLOG /bink/binkley.log\nTASKNUMBER 2\n");
    // An empty log lets a scanning run succeed with nothing to add; if the file were absent, that
    // run would end with an error.
    fake_.files.Put("/bink/binkley.log", "");
    fake_.clock.now = {1993, 9, 8, 3, 22, 40, 17, 55};
  }

  int Run(const std::vector<std::string>& arguments) {
    return RunVamop(arguments, fake_.os);
  }

  RunState Prepare(const std::vector<std::string>& arguments) {
    RunState state;
    state.arguments = arguments;
    // EXPECT and not ASSERT, because gtest's fatal assertions need a function returning void.
    // After a failure the state is therefore still returned, filled as far as PrepareRun got.
    EXPECT_EQ(PrepareRun(fake_.os, state), std::nullopt);
    return state;
  }

  std::vector<std::string> Lines() const {
    std::vector<std::string> lines;
    std::string line;
    for (char c : fake_.console.text) {
      if (c == '\n') {
        lines.push_back(line);
        line.clear();
      } else {
        line += c;
      }
    }
    // Text after the last newline counts as a line of its own, while a final newline adds no empty
    // line. Three finished lines thus give a size of 3.
    if (!line.empty()) lines.push_back(line);
    return lines;
  }

  FakeOs fake_;
};

TEST_F(DriverTest, GoodRunShowsBannerAndClosingLine) {
  EXPECT_EQ(Run({"VIEW", "PACK"}), 0);
  const auto lines = Lines();
  ASSERT_EQ(lines.size(), 3u) << fake_.console.text;
  EXPECT_NE(lines[0].find("VAMO"), std::string::npos);
  EXPECT_NE(lines[0].find("3.0"), std::string::npos);
  // rfind from position 0 can match at the very start and nowhere else, so a result of 0 means the
  // line begins with this text.
  EXPECT_EQ(lines[1].rfind("Compiled : ", 0), 0u) << lines[1];
  EXPECT_EQ(lines[2], kClosing);
}

TEST_F(DriverTest, BuildStampLooksLikeDayMonthYearHourMinute) {
  Run({"VIEW", "PACK"});
  const std::string stamp = Lines()[1].substr(std::string("Compiled : ").size());
  ASSERT_EQ(stamp.size(), 14u) << stamp;
  for (std::size_t i = 0; i < stamp.size(); ++i) {
    // '#' stands for a digit. In "08/09/93 22:40" the slashes are at 2 and 5, the blank at 8 and
    // the colon at 11, which makes 14 characters.
    const char expected = i == 2 || i == 5 ? '/' : i == 8 ? ' ' : i == 11 ? ':' : '#';
    if (expected == '#')
      EXPECT_TRUE(stamp[i] >= '0' && stamp[i] <= '9') << stamp;
    else
      EXPECT_EQ(stamp[i], expected) << stamp;
  }
}

TEST_F(DriverTest, ScreenIsClearedFirstAndClosingLineIsYellowThenGrey) {
  Run({"VIEW", "PACK"});
  // events holds screen control and text in the order they came, so one comparison covers both the
  // colours and their place in the output.
  const std::string& events = fake_.console.events;
  EXPECT_EQ(events.rfind("<CLS><A:7>VAMO", 0), 0u) << events;
  const std::string ending =
      std::string("<CURSOR><A:14>") + kClosing + "\n<A:7>";
  // Must hold before the subtraction below: with a shorter text the unsigned difference would wrap
  // and substr would throw.
  ASSERT_GE(events.size(), ending.size());
  EXPECT_EQ(events.substr(events.size() - ending.size()), ending) << events;
}

TEST_F(DriverTest, MissingTariffSettingsEndsBeforeAnythingElse) {
  fake_.files.Delete("/bink/VAMO.CFG");
  EXPECT_EQ(Run({}), 1);
  const auto lines = Lines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[2], "Can't find VAMO.CFG in /bink");
  // A good run emits <CURSOR> just before its closing line, so its absence shows that this run
  // never got that far.
  EXPECT_EQ(fake_.console.events.find("<CURSOR>"), std::string::npos);
}

TEST_F(DriverTest, MissingMailerConfigurationEndsWithCodeOne) {
  struct Case { std::vector<std::string> arguments; const char* message; };
  // The second row names another configuration with /C; the message shows the name in capitals
  // although it was typed in small letters.
  const Case cases[] = {
      {{"VIEW", "PACK"}, "Can't find BINKLEY.CFG in /bink"},
      {{"/cmissing.cfg"}, "Can't find MISSING.CFG in /bink"},
  };
  for (const Case& c : cases) {
    fake_.files.Delete("/bink/BINKLEY.CFG");
    // Lines reads the text of every run since the last clearing; without this the second row would
    // count six lines instead of three.
    fake_.console.text.clear();
    EXPECT_EQ(Run(c.arguments), 1) << c.message;
    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 3u) << fake_.console.text;
    EXPECT_EQ(lines[2], c.message);
  }
}

// Without the nodelist no call can be priced: the run fails for cron to see,
// naming the directory as the sysop wrote it and the file that is missing.
TEST_F(DriverTest, MissingNodelistEndsWithCodeOne) {
  fake_.files.Delete("/bink/nodelist/NODEX.DAT");
  EXPECT_EQ(Run({"VIEW", "PACK"}), 1);
  EXPECT_EQ(fake_.console.errors,
            "Can't open Version 7 nodelist in /bink/nodelist/\n"
            "/bink/nodelist/NODEX.DAT: No such file or directory\n");
  EXPECT_EQ(fake_.console.text.find(kClosing), std::string::npos);
}

// The mailer writes NODELIST with its trailing separator; without one the
// separator is added instead of gluing the file names to the directory.
TEST_F(DriverTest, NodelistWithoutTrailingSeparator) {
  // The last two values are relative and lead to the same /bink/nodelist, since they count from
  // the mailer directory. A backslash at the end serves as the separator just as a slash does.
  for (const char* value : {"/bink/nodelist", "/bink/nodelist/", "nodelist", "nodelist\\"}) {
    fake_.files.Put("/bink/BINKLEY.CFG", std::string("NODELIST ") + value + "\n");
    fake_.console = {};
    const RunState state = Prepare({"VIEW", "PACK"});
    EXPECT_TRUE(state.nodelist.isOpen()) << value;
    EXPECT_EQ(fake_.console.errors, "") << value;
  }
}

TEST_F(DriverTest, TheNodelistStaysOpenForTheActions) {
  RunState state = Prepare({});
  ASSERT_TRUE(state.nodelist.isOpen());
  // The files opened at start serve the actions, whatever happens to their
  // names meanwhile.
  fake_.files.Delete("/bink/nodelist/NODEX.NDX");
  EXPECT_GE(FindNodeOffset(state.nodelist, {2, 2, 0, 0}).offset, 0);
}

TEST_F(DriverTest, NoArgumentsScanAndView) {
  const RunState state = Prepare({});
  EXPECT_FALSE(state.selection.skipScan);
  EXPECT_FALSE(state.selection.noViewer);
  EXPECT_FALSE(state.selection.summaryReport || state.selection.trafficReport ||
               state.selection.bulletins || state.selection.mailerStatistics);
  // A whole run without words has to succeed too, with the scan finding the empty log.
  EXPECT_EQ(Run({}), 0);
}

// Letter case is ignored but the whole word must match: "report" selects the traffic report,
// "REPORTS" does not, and "/REPORT" is an unknown option that leaves the viewer on.
TEST_F(DriverTest, CommandWordsReachTheSelection) {
  EXPECT_TRUE(Prepare({"VIEW", "PACK"}).selection.skipScan);
  EXPECT_TRUE(Prepare({"VIEW", "PACK"}).selection.noViewer);
  EXPECT_TRUE(Prepare({"report"}).selection.trafficReport);
  EXPECT_FALSE(Prepare({"REPORTS"}).selection.trafficReport);
  EXPECT_FALSE(Prepare({"/REPORT"}).selection.noViewer);
}

TEST_F(DriverTest, SettingsAndMailerValuesAreRead) {
  const RunState state = Prepare({});
  EXPECT_EQ(state.tariff.unitCharge, 23);
  EXPECT_EQ(state.mailer.statusLogPath, "/bink/binkley.log");
  EXPECT_EQ(state.mailer.ownZone, 2);
  EXPECT_EQ(state.arguments, std::vector<std::string>{});
}

TEST_F(DriverTest, TodayIsTakenOnceAndPacked) {
  const RunState state = Prepare({});
  EXPECT_EQ(state.today.year, 1993);
  EXPECT_EQ(state.today.hundredths, 55);
}

TEST_F(DriverTest, SlashEEDropsTheTaskNumber) {
  const RunState withTask = Prepare({});
  EXPECT_EQ(withTask.mailer.taskText, "2");
  EXPECT_EQ(withTask.mailer.taskNumber, 2);
  // Compared both with what HistoryFileNames makes of "2" and with the plain name, as a task
  // number without effect on the names would otherwise go unnoticed.
  EXPECT_EQ(withTask.historyNames.inbound, HistoryFileNames("2").inbound);
  EXPECT_NE(withTask.historyNames.inbound, "SAVEIN.HIS");

  for (const char* argument : {"/EE", "/ee"}) {
    const RunState state = Prepare({"VIEW", argument});
    EXPECT_EQ(state.mailer.taskText, "") << argument;
    EXPECT_EQ(state.mailer.taskNumber, 0) << argument;
    EXPECT_EQ(state.historyNames.inbound, "SAVEIN.HIS") << argument;
    EXPECT_EQ(state.historyNames.outbound, "SAVEOUT.HIS") << argument;
    EXPECT_EQ(state.historyNames.days, "TRANSFER.HIS") << argument;
  }
  // Only the exact option counts: /EEE leaves the configured task number in place.
  EXPECT_EQ(Prepare({"/EEE"}).mailer.taskNumber, 2);
}

TEST_F(DriverTest, MailerDirectoryFromBinkley) {
  struct Case { std::optional<std::string> binkley; const char* current; const char* expected; };
  // An unset and an empty BINKLEY both fall back to the current directory. One final separator is
  // dropped because a file name is joined on with its own: "/bink" leads to /bink/VAMO.CFG, and
  // the root, being empty text, to /VAMO.CFG.
  const Case cases[] = {
      {"/bink", "/home", "/bink"},
      {"/bink/", "/home", "/bink"},
      {"C:\\BINK\\", "/home", "C:\\BINK"},
      {"C:\\BINK", "/home", "C:\\BINK"},
      {"/bink//", "/home", "/bink/"},  // only one separator goes
      {"/", "/home", ""},              // the root directory
      {std::nullopt, "/home/sysop/bink", "/home/sysop/bink"},
      {"", "/home/sysop/bink", "/home/sysop/bink"},
      {std::nullopt, "", ""},          // current directory is the root
  };
  for (const Case& c : cases) {
    testing::FakeEnvironment environment;
    if (c.binkley) environment.variables["BINKLEY"] = *c.binkley;
    environment.currentDirectory = c.current;
    EXPECT_EQ(FindMailerDirectory(environment), c.expected)
        << (c.binkley ? *c.binkley : "(unset)");
  }
}

TEST_F(DriverTest, TrailingSeparatorMakesNoDifference) {
  // The last value has backslashes throughout and still has to reach the files put under /bink.
  for (const char* binkley : {"/bink", "/bink/", "\\bink\\"}) {
    fake_.environment.variables["BINKLEY"] = binkley;
    const RunState state = Prepare({});
    EXPECT_EQ(state.tariff.unitCharge, 23) << binkley;
  }
}

TEST_F(DriverTest, UnsetBinkleyInTheRootDirectoryReadsFromTheRoot) {
  fake_.environment.variables.clear();
  fake_.environment.currentDirectory = "";
  EXPECT_EQ(Run({}), 1);
  // Nothing follows "in " because the root directory is the empty text.
  EXPECT_EQ(Lines().back(), "Can't find VAMO.CFG in ");

  // 7 differs from the 23 that the other tests read from /bink, so settings taken from the wrong
  // directory would show below.
  fake_.files.Put("/VAMO.CFG", "UNITCHARGE 7\n");
  fake_.files.Put("/BINKLEY.CFG", "");
  // Without a NODELIST line the nodelist is looked for in the mailer directory.
  for (const char* name : {"NODEX.NDX", "NODEX.DAT"})
    fake_.files.files[std::string("/") + name] =
        fake_.files.files[std::string("/bink/nodelist/") + name];
  const RunState state = Prepare({});
  EXPECT_EQ(state.mailerDirectory, "");
  EXPECT_EQ(state.tariff.unitCharge, 7);
}

// Cron starts jobs in the home directory; the mailer reads its own
// configuration in its directory, and so do we.
TEST_F(DriverTest, RelativePathsOfTheMailerConfigurationCountFromTheMailerDirectory) {
  // Moved away from /bink so that a path counted from the current directory would miss the files.
  fake_.environment.currentDirectory = "/home/sysop";
  fake_.files.Put("/bink/BINKLEY.CFG",
                  "NODELIST NODELIST\\\nSTATUSLOG LOGS\\BINKLEY.LOG\n");
  for (const char* name : {"NODEX.NDX", "NODEX.DAT"})
    fake_.files.files[std::string("/bink/NODELIST/") + name] =
        fake_.files.files[std::string("/bink/nodelist/") + name];
  const RunState state = Prepare({"PACK"});
  EXPECT_EQ(state.mailer.nodelistDirectory, "/bink/NODELIST\\");
  EXPECT_EQ(state.mailer.statusLogPath, "/bink/LOGS\\BINKLEY.LOG");
}

// The task text becomes part of the history file names: only a task number
// may, anything else would let the names leave the mailer directory.
TEST_F(DriverTest, TaskTextThatIsNoTaskNumberEndsTheRun) {
  // An accepted task text enters the file name as text in capitals, not as its value: "$1f" gives
  // SAVEI$1F.HIS, not SAVEI31.HIS. What follows the number after a semicolon is ignored. /EE drops
  // the text altogether, so the last row goes on with the very text that ends the first.
  struct Case {
    const char* task;
    std::vector<std::string> arguments;
    int code;
    const char* names;  // the inbound call file, when the run goes on
  } cases[] = {
      {"1/../../x", {"PACK"}, 1, nullptr},
      {"X1", {"VIEW", "PACK"}, 1, nullptr},
      {"3 ; comment", {"VIEW", "PACK"}, 0, "SAVEI3.HIS"},
      {"-2", {"VIEW", "PACK"}, 0, "SAVEI-2.HIS"},
      {"$1f", {"VIEW", "PACK"}, 0, "SAVEI$1F.HIS"},
      {"1/../../x", {"VIEW", "PACK", "/EE"}, 0, "SAVEIN.HIS"},
  };
  for (const Case& c : cases) {
    FakeOs& fake = fake_;
    fake.console = {};
    fake.files.Put("/bink/BINKLEY.CFG",
                   std::string("NODELIST /bink/nodelist/\nTASKNUMBER ") + c.task + "\n");
    const std::size_t filesBefore = fake.files.files.size();
    EXPECT_EQ(Run(c.arguments), c.code) << c.task;
    if (c.code != 0) {
      EXPECT_EQ(Lines().back(), "TASKNUMBER " + UpperText(c.task) +
                                    " in BINKLEY.CFG is not a task number")
          << c.task;
      EXPECT_EQ(fake.files.files.size(), filesBefore) << c.task << ": a file was made";
    } else {
      // Run gives no access to its state, so the names come from a second preparation with the
      // same arguments.
      RunState state;
      state.arguments = c.arguments;
      ASSERT_EQ(PrepareRun(fake.os, state), std::nullopt);
      EXPECT_EQ(state.historyNames.inbound, c.names) << c.task;
    }
  }
}

// The ends of a run say why as an error line (standard error); the banner
// and the closing line stay output.
TEST_F(DriverTest, FailuresAreErrorLinesAndTheRestIsOutput) {
  struct Case {
    const char* missing;
    const char* error;
  };
  const Case cases[] = {
      {"/bink/VAMO.CFG", "Can't find VAMO.CFG in /bink\n"},
      {"/bink/BINKLEY.CFG", "Can't find BINKLEY.CFG in /bink\n"},
      {"/bink/nodelist/NODEX.NDX",
       "Can't open Version 7 nodelist in /bink/nodelist/\n"
       "/bink/nodelist/NODEX.NDX: No such file or directory\n"},
      {"/bink/binkley.log", "Can't find/open /bink/binkley.log\n"},
  };
  const auto allFiles = fake_.files.files;
  for (const Case& c : cases) {
    // The full set is put back for each row, so exactly one file is missing at a time and the
    // error belongs to it.
    fake_.files.files = allFiles;
    fake_.files.files.erase(c.missing);
    fake_.console = {};
    // VIEW is left out here because the missing log is noticed by the scan.
    Run({"PACK"});
    EXPECT_EQ(fake_.console.errors, c.error) << c.missing;
    // The second banner line must start right behind the first newline; an error printed between
    // the two would push it away.
    EXPECT_EQ(fake_.console.text.find("Compiled : "), fake_.console.text.find("\n") + 1)
        << c.missing;
  }
  fake_.files.files = allFiles;
  fake_.console = {};
  Run({"VIEW", "PACK"});
  EXPECT_EQ(fake_.console.errors, "");
}

TEST_F(DriverTest, HelpAndVersionTouchNothing) {
  fake_.files.files.clear();  // no file at all: a normal run would fail
  struct Case { std::vector<std::string> arguments; const char* mustContain; };
  const Case cases[] = {
      {{"--help"}, "BINKLEY"},
      {{"VIEW", "--help"}, "REPORT"},
      {{"-h"}, "BINKLEY"},
      {{"PACK", "-h"}, "REPORT"},
      {{"--version"}, "3.0"},
  };
  for (const Case& c : cases) {
    fake_.console = {};
    EXPECT_EQ(Run(c.arguments), 0) << c.arguments.back();
    EXPECT_NE(fake_.console.text.find(c.mustContain), std::string::npos)
        << fake_.console.text;
    // Neither the clearing nor the closing line of a normal run may appear, as help and version
    // end before the run proper starts.
    EXPECT_EQ(fake_.console.events.find("<CLS>"), std::string::npos);
    EXPECT_EQ(fake_.console.text.find(kClosing), std::string::npos);
  }
  // Still empty, so no history or report file was created on the way.
  EXPECT_TRUE(fake_.files.files.empty());
}

TEST_F(DriverTest, HelpNamesEveryCommandWordAndOption) {
  Run({"--help"});
  // The blank in "-D ", "-I " and "-O " makes the search find the option standing alone, not the
  // start of a longer word.
  for (const char* word : {"VIEW", "PACK", "REPORT", "SUMMARY", "BULLETIN", "GLANCE",
                           "/C", "/EE", "--version", "--quiet", "BINKLEY", "-M<n>", "-P<n>",
                           "-D ", "-I ", "-O ", "-F<file>", "/D<dir>", "/OPUS"})
    EXPECT_NE(fake_.console.text.find(word), std::string::npos) << word;
}

// A run from cron with --quiet: a good run writes nothing at all to the
// output (no banner, no clearing, no closing line); a failing one still says
// why, and its exit code is unchanged.
TEST_F(DriverTest, QuietWritesOnlyErrors) {
  struct Case {
    std::vector<std::string> arguments;
    const char* missing;  // file taken away first, or nullptr
    int exitCode;
    const char* errors;
  };
  // Both spellings count in either letter case and at either end of the line. The last row has no
  // VIEW, but its run fails on the configuration before a scan could begin.
  const Case cases[] = {
      {{"VIEW", "PACK", "--quiet"}, nullptr, 0, ""},
      {{"-q", "VIEW", "PACK"}, nullptr, 0, ""},
      {{"view", "pack", "-Q"}, nullptr, 0, ""},
      {{"PACK", "--QUIET"}, "/bink/BINKLEY.CFG", 1, "Can't find BINKLEY.CFG in /bink\n"},
  };
  const auto allFiles = fake_.files.files;
  for (const Case& c : cases) {
    fake_.files.files = allFiles;
    if (c.missing) fake_.files.files.erase(c.missing);
    fake_.console = {};
    EXPECT_EQ(Run(c.arguments), c.exitCode) << c.arguments.back();
    EXPECT_EQ(fake_.console.errors, c.errors) << c.arguments.back();
    // Everything written is the errors: no output of its own.
    EXPECT_EQ(fake_.console.text, c.errors) << c.arguments.back();
    // Error lines are recorded in text and events as well as in errors, so the failing row expects
    // its message here and the good rows expect nothing.
    EXPECT_EQ(fake_.console.events, c.errors) << c.arguments.back();
  }
}

TEST_F(DriverTest, UnknownArgumentsAreIgnored) {
  // The empty argument is ignored like the other unknown words. None of them changes the exit
  // code, and the closing line still comes last, after any warnings.
  EXPECT_EQ(Run({"VIEW", "PACK", "--nonsense", "-x", "", "hello"}), 0);
  EXPECT_EQ(Lines().back(), kClosing);
}

}  // namespace
}  // namespace vamo
