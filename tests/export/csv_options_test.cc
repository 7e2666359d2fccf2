/*
 * Runs tables of command lines through ParseCsvOptions and compares the history path, the optional
 * output path, the kind of records and the error text. A failure prints the arguments, which tells
 * the rows of a table apart. The tests create none of the files they name, so the parser has to
 * decide from the text of the arguments.
 */
#include "export/csv_options.h"

#include <gtest/gtest.h>

namespace vamo {
namespace {

TEST(CsvOptionsTest, GoodCommandLines) {
  struct Case {
    std::vector<std::string> arguments;
    std::string history;
    std::optional<std::string> output;
    HistoryKind kind;
  };
  // An option decides the kind where one is given, otherwise the file name does: TRANSFER.HIS
  // means days, but --calls turns it into calls. Giving --days twice is no conflict.
  const Case cases[] = {
      {{"SAVEOUT.HIS"}, "SAVEOUT.HIS", std::nullopt, HistoryKind::kCalls},
      {{"TRANSFER.HIS", "-o", "days.csv"}, "TRANSFER.HIS", "days.csv", HistoryKind::kDays},
      {{"-oout.csv", "SAVEIN.HIS"}, "SAVEIN.HIS", "out.csv", HistoryKind::kCalls},
      {{"--days", "old/history.bin"}, "old/history.bin", std::nullopt, HistoryKind::kDays},
      {{"--calls", "TRANSFER.HIS"}, "TRANSFER.HIS", std::nullopt, HistoryKind::kCalls},
      {{"--output", "x.csv", "--days", "--days", "T.HIS"}, "T.HIS", "x.csv", HistoryKind::kDays},
  };
  for (const Case& c : cases) {
    const CsvOptionsResult result = ParseCsvOptions(c.arguments);
    const std::string line = ::testing::PrintToString(c.arguments);
    EXPECT_EQ(result.error, "") << line;
    EXPECT_FALSE(result.options.help) << line;
    EXPECT_EQ(result.options.historyPath, c.history) << line;
    EXPECT_EQ(result.options.outputPath, c.output) << line;
    EXPECT_EQ(result.options.kind, c.kind) << line;
  }
}

TEST(CsvOptionsTest, WrongCommandLinesSayWhatIsWrong) {
  struct Case {
    std::vector<std::string> arguments;
    const char* error;
  };
  // A name that tells nothing about its kind, such as calls.bin, is an error and does not fall
  // back to calls.
  const Case cases[] = {
      {{}, "no history file given"},
      {{"SAVEIN.HIS", "SAVEOUT.HIS"}, "more than one history file given"},
      {{"SAVEIN.HIS", "-o"}, "-o needs a file name"},
      {{"-x", "SAVEIN.HIS"}, "unknown option -x"},
      {{"--calls", "--days", "SAVEIN.HIS"}, "--calls and --days exclude each other"},
      {{"calls.bin"}, "cannot tell whether calls.bin holds calls or days: give --calls or --days"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ParseCsvOptions(c.arguments).error, c.error) << ::testing::PrintToString(c.arguments);
}

TEST(CsvOptionsTest, HelpWinsOverEverythingElse) {
  for (const char* help : {"-h", "--help"}) {
    // The unknown -x stands in front, so parsing must still find the help option behind an error.
    EXPECT_TRUE(ParseCsvOptions({"-x", help}).options.help) << help;
    EXPECT_TRUE(ParseCsvOptions({help}).options.help) << help;
    EXPECT_TRUE(ParseCsvOptions({"SAVEIN.HIS", "SAVEOUT.HIS", help}).options.help) << help;
  }
}

}  // namespace
}  // namespace vamo
