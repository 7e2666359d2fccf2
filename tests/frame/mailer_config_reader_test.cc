/*
 * Checks how ReadMailerConfig turns the mailer's configuration file into a MailerConfig, and
 * checks on their own the steps that pick the file name, parse the task number and place relative
 * paths. The reader cases put a text into a FakeOs, run the reader and compare the config, the
 * returned run end or the console output. No return value means the run goes on; a value carries
 * the exit code. A missing file is told on console.text, while an unreadable file and mistakes in
 * lines go to console.errors.
 */
#include "frame/mailer_config_reader.h"

#include <gtest/gtest.h>

#include "support/fake_os.h"

namespace vamo {
namespace {

using testing::FakeOs;

// GoogleTest builds a new fixture object for each test, so files and console output do not leak
// from one test into the next.
class MailerConfigReaderTest : public ::testing::Test {
 protected:
  // The text is stored as BINKLEY.CFG whatever the arguments say, so a /C argument that names
  // another file needs that file put first. The check inside is not fatal: the config is returned
  // even after a failure.
  MailerConfig Read(const std::string& text,
                    const std::vector<std::string>& arguments = {}) {
    fake_.files.Put("/bink/BINKLEY.CFG", text);
    MailerConfig config;
    EXPECT_EQ(ReadMailerConfig(fake_.os, "/bink", arguments, config), std::nullopt)
        << text;
    return config;
  }

  FakeOs fake_;
};

// The last argument that begins with /C or /c wins, even when nothing follows it: {"/Cx.cfg",
// "/C"} gives an empty name, not X.CFG and not the default. Upper-casing leaves both kinds of
// slash as they are.
TEST(MailerConfigName, LastSlashCArgumentCountsUpperCased) {
  struct Case { std::vector<std::string> arguments; const char* expected; };
  const Case cases[] = {
      {{}, "BINKLEY.CFG"},
      {{"VIEW", "PACK"}, "BINKLEY.CFG"},
      {{"/Cbink2.cfg"}, "BINK2.CFG"},
      {{"/cbink2.cfg"}, "BINK2.CFG"},
      {{"/Cone.cfg", "VIEW", "/ctwo.cfg"}, "TWO.CFG"},
      {{"/C"}, ""},
      {{"/Cx.cfg", "/C"}, ""},
      {{"C/x.cfg", "-Cx.cfg", "/"}, "BINKLEY.CFG"},
      {{"/Csub/dir\\b.cfg"}, "SUB/DIR\\B.CFG"},
  };
  for (const Case& c : cases) {
    std::string label;
    for (const auto& a : c.arguments) label += a + " ";
    EXPECT_EQ(MailerConfigName(c.arguments), c.expected) << label;
  }
}

// Hex digits fill the 32-bit pattern, so $FFFFFFFF is -1, while a decimal must fit the signed
// range, so 2147483648 is refused. Leading zeros do not count towards the length. The sign stands
// before the dollar: -$10 is -16.
TEST(ParseTaskNumber, DecimalOrDollarHexInThirtyTwoBits) {
  struct Case { const char* text; std::optional<std::int32_t> expected; };
  const Case cases[] = {
      {"3", 3},           {"$A", 10},            {"$a", 10},
      {"-2", -2},         {"-$10", -16},         {"$7FFFFFFF", 2147483647},
      {"$FFFFFFFF", -1},  {"2147483647", 2147483647},
      {"$000000000", 0},  {"$0000000010", 16},   {"-$00000000001", -1},
      {"0000000000002147483647", 2147483647},
      {"-2147483648", INT32_MIN},
      {"2147483648", std::nullopt},   {"$100000000", std::nullopt},
      {"X1", std::nullopt}, {"", std::nullopt}, {"$", std::nullopt},
      {"-", std::nullopt},  {"+3", std::nullopt}, {"$G", std::nullopt},
      {"3$", std::nullopt}, {"1 ", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseTaskNumber(c.text), c.expected) << c.text;
}

// A value that begins with either kind of slash stays as it is. An empty node list directory
// becomes the mailer directory itself, but an empty log path stays empty. "../" is joined on
// without being resolved.
TEST(PlaceInMailerDirectory, RelativeValuesGetTheMailerDirectoryInFront) {
  struct Case {
    const char* nodelist;
    const char* log;
    const char* expectedNodelist;
    const char* expectedLog;
  } cases[] = {
      {"NODELIST\\", "BINKLEY.LOG", "/fido/bink/NODELIST\\", "/fido/bink/BINKLEY.LOG"},
      {"/NL/", "\\LOGS\\BINK.LOG", "/NL/", "\\LOGS\\BINK.LOG"},
      {"../NL/", "SUB/B.LOG", "/fido/bink/../NL/", "/fido/bink/SUB/B.LOG"},
      {"", "", "/fido/bink/", ""},
  };
  for (const Case& c : cases) {
    MailerConfig config;
    config.nodelistDirectory = c.nodelist;
    config.statusLogPath = c.log;
    // The directory is passed without a slash at its end; the call supplies the one between it and
    // the value.
    PlaceInMailerDirectory("/fido/bink", config);
    EXPECT_EQ(config.nodelistDirectory, c.expectedNodelist) << c.nodelist;
    EXPECT_EQ(config.statusLogPath, c.expectedLog) << c.log;
  }
}

TEST_F(MailerConfigReaderTest, MissingFileEndsTheRunWithCodeOne) {
  struct Case { std::vector<std::string> arguments; const char* message; };
  const Case cases[] = {
      {{}, "Can't find BINKLEY.CFG in /bink\n"},
      {{"/cother.cfg"}, "Can't find OTHER.CFG in /bink\n"},
      {{"/C"}, "Can't find  in /bink\n"},
  };
  for (const Case& c : cases) {
    // A new FakeOs for each case keeps console.text down to the one message compared below.
    FakeOs fake;
    // A file whose name only starts with the wanted one must not be taken for it.
    fake.files.Put("/bink/BINKLEY.CFG.BAK", "");
    fake.files.Put("/bink/", "");  // a bare "/C" must not open the directory
    MailerConfig config;
    const MaybeRunEnd end = ReadMailerConfig(fake.os, "/bink", c.arguments, config);
    ASSERT_TRUE(end.has_value()) << c.message;
    EXPECT_EQ(end->exitCode, 1);
    EXPECT_EQ(fake.console.text, c.message);
  }
}

// BINKLEY.CFG is not put here, so the 7 can only come from the file named by the argument, after
// its name was upper-cased.
TEST_F(MailerConfigReaderTest, SlashCNamesTheFileRead) {
  fake_.files.Put("/bink/BINK2.CFG", "TASKNUMBER 7\n");
  MailerConfig config;
  ASSERT_EQ(ReadMailerConfig(fake_.os, "/bink", {"/Cbink2.cfg"}, config), std::nullopt);
  EXPECT_EQ(config.taskNumber, 7);
}

// Keywords match in any letter case, several spaces may stand before a value, and BAUD, which is
// not read, disturbs nothing.
TEST_F(MailerConfigReaderTest, KeywordsAndValues) {
  const MailerConfig c = Read(
      "; BinkleyTerm configuration\n"
      "nodelist c:\\nodelist\\\n"
      "StatusLog   c:\\bink\\binkley.log ; the log\n"
      "TaskNumber 3\n"
      "Address 2:240/100@fidonet\n"
      "Baud 38400\n");
  // Paths as written: on Linux their letter case names the file.
  EXPECT_EQ(c.nodelistDirectory, "c:\\nodelist\\");
  EXPECT_EQ(c.statusLogPath, "c:\\bink\\binkley.log");
  EXPECT_EQ(c.taskText, "3");
  EXPECT_EQ(c.taskNumber, 3);
  EXPECT_EQ(c.ownZone, 2);
}

TEST_F(MailerConfigReaderTest, CommentsAndTrailingComments) {
  EXPECT_EQ(Read(";NODELIST C:\\NL\\\n").nodelistDirectory, "");
  EXPECT_EQ(Read("NODELIST C:\\NL\\ ; compiled lists\n").nodelistDirectory, "C:\\NL\\");
  // A keyword counts only in the first column; the two spaces make the reader pass over the line.
  EXPECT_EQ(Read("  NODELIST C:\\NL\\\n").nodelistDirectory, "");
}

TEST_F(MailerConfigReaderTest, LaterLinesOverwriteButOnlyTheFirstAddressCounts) {
  const MailerConfig c = Read(
      "ADDRESS 2:240/100\nADDRESS 1:1/1\nNODELIST A\\\nNODELIST B\\\n"
      "STATUSLOG X.LOG\nSTATUSLOG Y.LOG\nTASKNUMBER 1\nTASKNUMBER $A\n");
  EXPECT_EQ(c.ownZone, 2);
  EXPECT_EQ(c.nodelistDirectory, "B\\");
  EXPECT_EQ(c.statusLogPath, "Y.LOG");
  EXPECT_EQ(c.taskText, "$A");
  EXPECT_EQ(c.taskNumber, 10);
}

// The text is kept as written even when it is no number: X1 stays "X1" and the number falls to 0.
// 300 shows that the number is not cut to 8 bits.
TEST_F(MailerConfigReaderTest, TaskTextAndNumber) {
  struct Case { const char* line; const char* text; std::int32_t number; };
  const Case cases[] = {
      {"TASKNUMBER 3\n", "3", 3},     {"TASKNUMBER $A\n", "$A", 10},
      {"TASKNUMBER X1\n", "X1", 0},   {"TASKNUMBER\n", "", 0},
      {"", "", 0},                    {"TASKNUMBER 300\n", "300", 300},
  };
  for (const Case& c : cases) {
    const MailerConfig config = Read(c.line);
    EXPECT_EQ(config.taskText, c.text) << c.line;
    EXPECT_EQ(config.taskNumber, c.number) << c.line;
  }
}

// An ADDRESS line without a value still uses up the place of the first address, so the 2 on the
// next line is not taken. 258 - 256 leaves 2.
TEST_F(MailerConfigReaderTest, OwnZoneFromTheFirstAddress) {
  struct Case { const char* text; std::uint8_t zone; };
  const Case cases[] = {
      {"", 0},
      {"ADDRESS 2:240/100\n", 2},
      {"ADDRESS 2:240/100.0@fidonet\n", 2},
      {"ADDRESS 258:1/1\n", 2},  // low 8 bits
      {"ADDRESS\nADDRESS 2:240/100\n", 0},  // the first one is empty
      {"ADDRESS 240/100\n", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(Read(c.text).ownZone, c.zone) << c.text;
}

// Mistakes in the four lines read are named with the file and the line;
// the mailer's other lines are its own business and pass without a word.
TEST_F(MailerConfigReaderTest, MistakesAreNamedWithFileAndLine) {
  struct Case {
    std::vector<std::string> arguments;
    std::string text;
    std::string errors;
  };
  // "STATUSLOG " takes 10 of the 255 characters and the slash one more, which leaves 255 - 11 =
  // 244 letters of the value.
  const Case cases[] = {
      {{}, "; mailer\nBAUD 38400\nSomething else\n  indented\nNODELIST /nl/\n", ""},
      {{}, "NODELIST /nl/\nADDRESS 240/100\n",
       "BINKLEY.CFG:2: ADDRESS 240/100 names no zone - own zone 0 taken\n"},
      {{"/Cbink2.cfg"}, "STATUSLOG\n", "BINK2.CFG:1: STATUSLOG without a value\n"},
      {{}, "; log\nSTATUSLOG /" + std::string(300, 'p') + "\n",
       "BINKLEY.CFG:2: STATUSLOG line longer than 255 characters - value cut to /" +
           std::string(255 - 11, 'p') + "\n"},
      // A long line of the mailer's own is not read, so not cut either.
      {{}, "BANNER " + std::string(300, 'b') + "\n", ""},
  };
  for (const Case& c : cases) {
    FakeOs fake;
    // The same text lies under both names, so only the arguments decide which file name the
    // message shows.
    fake.files.Put("/bink/BINKLEY.CFG", c.text);
    fake.files.Put("/bink/BINK2.CFG", c.text);
    MailerConfig config;
    EXPECT_EQ(ReadMailerConfig(fake.os, "/bink", c.arguments, config), std::nullopt) << c.text;
    EXPECT_EQ(fake.console.errors, c.errors) << c.text;
  }
}

// A file that is there but cannot be read is not said to be missing.
TEST_F(MailerConfigReaderTest, UnreadableFileIsSaidWithTheReason) {
  fake_.files.Put("/bink/BINKLEY.CFG", "TASKNUMBER 7\n");
  // The file exists and only opening it fails, which sets this apart from the missing file above.
  fake_.files.unopenable.insert("/bink/BINKLEY.CFG");
  MailerConfig config;
  const MaybeRunEnd end = ReadMailerConfig(fake_.os, "/bink", {}, config);
  ASSERT_TRUE(end.has_value());
  EXPECT_EQ(end->exitCode, 1);
  EXPECT_EQ(fake_.console.errors, "Can't read /bink/BINKLEY.CFG: Permission denied\n");
}

// Paths on Linux are often longer than the 40 characters of a DOS path.
TEST_F(MailerConfigReaderTest, PathsKeepUpTo255Characters) {
  // The path has 6 + 100 + 10 = 116 characters. The STATUSLOG line comes to 137 with its keyword
  // and file name, well below the cut.
  const std::string longPath = "/HOME/" + std::string(100, 'N') + "/NODELIST/";
  const MailerConfig c =
      Read("NODELIST " + longPath + "\nSTATUSLOG " + longPath + "BINKLEY.LOG\n");
  EXPECT_EQ(c.nodelistDirectory, longPath);
  EXPECT_EQ(c.statusLogPath, longPath + "BINKLEY.LOG");
  const std::string tooLong(300, 'P');
  const MailerConfig cut = Read("STATUSLOG " + tooLong + "\n");
  EXPECT_EQ(cut.statusLogPath, std::string(255 - 10, 'P'))
      << "the line itself is cut at 255 characters";
}

}  // namespace
}  // namespace vamo
