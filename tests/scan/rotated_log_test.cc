/*
 * Checks how a scan finds what it still has to read after its log was renamed to numbered files.
 * RotatedLogsOf lists those files newest first, and the two finders return the rest oldest first,
 * the order in which it has to be scanned. FindRotatedRest looks for the file whose own bytes fit
 * a stored point, while FindRotatedAfter takes what follows an earlier file known by its check.
 * The table-driven tests build a fresh fake disk for each case and compare uncompressed text, so
 * plain and gzip files are held to the same result.
 */
#include "scan/rotated_log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/fake_os.h"
#include "support/gzip_text.h"

namespace vamo {
namespace {

using testing::FakeFileSystem;
using testing::Gzip;

// Three weeks of a log: the last scan stopped in the first week's.
const std::string kFirstWeek = "+ 01 Dec 10:00:00 [11] call to 2:5020/1@fidonet\n"
                               "+ 01 Dec 10:00:09 [11] done (to 2:5020/1@fidonet, OK, S/R: 0/0 (0/0 bytes))\n"
                               "+ 07 Dec 23:59:59 [12] call to 2:5020/2@fidonet\n";
// Session 12 is called in the first week's last line and done here, so the two texts join in the
// middle of a session.
const std::string kSecondWeek = "+ 08 Dec 00:00:03 [12] done (to 2:5020/2@fidonet, OK, S/R: 0/0 (0/0 bytes))\n";
const std::string kThirdWeek = "+ 15 Dec 08:00:00 [13] call to 2:5020/3@fidonet\n";
// The first line is as long as the first week's and has the same time, but another session and
// address. With 249 bytes the text also reaches past the point at 124, so it has to be turned down
// for its content, not for its length.
const std::string kOther = "+ 01 Dec 10:00:00 [99] call to 2:5020/9@fidonet\n" + std::string(200, '-') + "\n";

// Size() is dereferenced unchecked, so the file must be able to tell its size. For a compressed
// log this has to be the uncompressed size, since the result is compared with the plain text.
std::string TextOf(RandomAccessFile& file) {
  std::vector<std::uint8_t> bytes(*file.Size());
  EXPECT_TRUE(ReadExactly(file, 0, bytes));
  return {bytes.begin(), bytes.end()};
}

// Where the last scan stopped: after the first week's second line.
LogCheck PointInFirstWeek() {
  // This disk is gone when the function returns and its path occurs in no test, so a match can't
  // come from the name. The offset is 48 + 76 = 124, the start of the third line.
  FakeFileSystem files;
  files.Put("/old", kFirstWeek);
  const auto file = files.Open("/old", OpenMode::kRead).file;
  return *CheckLog(*file, kFirstWeek.find("+ 07"));
}

void PutGzip(FakeFileSystem& files, const std::string& path, const std::string& text) {
  const auto bytes = Gzip(text);
  files.PutBytes(path, bytes);
}

// The number 4 is absent, so the list ends at binkd.3 and binkd.5 is left out although it exists.
// The log itself and binkd.old, which has no number, aren't listed either. The flag tells whether
// the name found was the .gz one.
TEST(RotatedLogs, AreTheNumberedFilesUpToTheFirstMissing) {
  FakeFileSystem files;
  files.Put("/bink/binkd", "");
  files.Put("/bink/binkd.1", "");
  PutGzip(files, "/bink/binkd.2.gz", "");
  files.Put("/bink/binkd.3", "");
  files.Put("/bink/binkd.5", "");
  files.Put("/bink/binkd.old", "");
  EXPECT_EQ(RotatedLogsOf(files, "/bink/binkd"),
            (std::vector<RotatedLog>{{"/bink/binkd.1", false},
                                     {"/bink/binkd.2.gz", true},
                                     {"/bink/binkd.3", false}}));
  // A log without numbered files gives an empty list.
  EXPECT_EQ(RotatedLogsOf(files, "/bink/other"), std::vector<RotatedLog>{});
}

TEST(RotatedLogs, TheRestBeginsAtTheFileThePointFits) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> plain, compressed;  // name, text
    std::vector<std::string> rest;  // the names and texts expected, oldest first
  };
  // In "three times" the search passes .1 and .2.gz, fits .3.gz and leaves .4.gz alone, and the
  // rest then runs back from 3 to 1. The cut file has 60 bytes, fewer than the 124 the point
  // needs. With binkd.2 absent, binkd.3 is never reached although it would fit, so the rest is
  // empty.
  const std::vector<Case> cases = {
      {"renamed once", {{"binkd.1", kFirstWeek}}, {}, {"binkd.1"}},
      {"renamed twice, compressed",
       {{"binkd.1", kSecondWeek}},
       {{"binkd.2.gz", kFirstWeek}},
       {"binkd.2.gz", "binkd.1"}},
      {"compressed at once (no delaycompress)", {}, {{"binkd.1.gz", kFirstWeek}}, {"binkd.1.gz"}},
      {"three times",
       {{"binkd.1", kThirdWeek}},
       {{"binkd.2.gz", kSecondWeek}, {"binkd.3.gz", kFirstWeek}, {"binkd.4.gz", kOther}},
       {"binkd.3.gz", "binkd.2.gz", "binkd.1"}},
      {"another log in its place", {{"binkd.1", kOther}}, {}, {}},
      {"cut shorter than the point", {{"binkd.1", kFirstWeek.substr(0, 60)}}, {}, {}},
      {"one missing between", {{"binkd.1", kSecondWeek}, {"binkd.3", kFirstWeek}}, {}, {}},
      {"never rotated", {}, {}, {}},
  };
  const std::map<std::string, std::string> texts = {{kFirstWeek, "first"}, {kSecondWeek, "second"},
                                                    {kThirdWeek, "third"}, {kOther, "other"}};
  for (const Case& c : cases) {
    FakeFileSystem files;
    // The current log is there in each case but must not turn up in the rest, which holds rotated
    // files only.
    files.Put("/bink/binkd", kThirdWeek);
    std::map<std::string, std::string> put;
    for (const auto& [name, text] : c.plain) {
      files.Put("/bink/" + name, text);
      put[name] = text;
    }
    for (const auto& [name, text] : c.compressed) {
      PutGzip(files, "/bink/" + name, text);
      put[name] = text;
    }
    const RotatedRest rest = FindRotatedRest(files, "/bink/binkd", PointInFirstWeek());
    // Finding no fitting file isn't worth a message: the word stays empty even where the rest is.
    EXPECT_EQ(rest.word, "") << c.name;
    // files and logs run in parallel, and the loop indexes both, so a wrong size has to end the
    // test here.
    ASSERT_EQ(rest.files.size(), c.rest.size()) << c.name;
    ASSERT_EQ(rest.logs.size(), c.rest.size()) << c.name;
    for (std::size_t i = 0; i < c.rest.size(); ++i) {
      EXPECT_EQ(rest.logs[i].path, "/bink/" + c.rest[i]) << c.name;
      EXPECT_EQ(TextOf(*rest.files[i]), put[c.rest[i]]) << c.name << " " << c.rest[i];
    }
  }
}

// A point that does not tell its log apart names the file before it: the
// rest is every file after that one, or every file when it is gone.
TEST(RotatedLogs, TheRestAfterTheEarlierFileNamed) {
  FakeFileSystem named;
  named.Put("/first", kFirstWeek);
  const auto first = named.Open("/first", OpenMode::kRead).file;
  // The check is taken at the file's full size, so it stands for a file read to its end and the
  // rest starts with the next newer one.
  const EarlierLogCheck firstWeek{EarlierLog::kKept, *CheckLog(*first, kFirstWeek.size())};
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> logs;  // newest first
    EarlierLogCheck earlier;
    std::vector<std::string> rest;  // oldest first
    EarlierLog before;  // what the rest names as its earlier file
    std::string word = {};
  };
  // In the deleted case no file fits, so both are taken and none is named as earlier. Empty files
  // are skipped: of four, only .2.gz is newer than the first week in .4 and has text. An
  // unreadable .3.gz ends the search, but the newer .1 and .2 are still read, and the word says
  // where the scan begins.
  const std::vector<Case> cases = {
      {"the earlier one is the newest",
       {{"binkd.1", kFirstWeek}, {"binkd.2.gz", kOther}},
       firstWeek,
       {},
       EarlierLog::kKept},
      {"renamed and compressed since",
       {{"binkd.1", kThirdWeek}, {"binkd.2.gz", kSecondWeek}, {"binkd.3.gz", kFirstWeek},
        {"binkd.4.gz", kOther}},
       firstWeek,
       {kSecondWeek, kThirdWeek},
       EarlierLog::kKept},
      {"deleted since",
       {{"binkd.1", kThirdWeek}, {"binkd.2.gz", kSecondWeek}},
       firstWeek,
       {kSecondWeek, kThirdWeek},
       EarlierLog::kNone},
      {"there was none",
       {{"binkd.1", kThirdWeek}, {"binkd.2.gz", kSecondWeek}},
       {EarlierLog::kNone, {}},
       {kSecondWeek, kThirdWeek},
       EarlierLog::kNone},
      {"files without a byte left out",
       {{"binkd.1", ""}, {"binkd.2.gz", kSecondWeek}, {"binkd.3.gz", ""}, {"binkd.4", kFirstWeek}},
       firstWeek,
       {kSecondWeek},
       EarlierLog::kKept},
      {"one that cannot be uncompressed",
       {{"binkd.1", kThirdWeek}, {"binkd.2", kSecondWeek}, {"binkd.3.gz", "not gzip"}},
       firstWeek,
       {kSecondWeek, kThirdWeek},
       EarlierLog::kNotKept,
       "/bink/binkd.3.gz could not be uncompressed (incorrect header check): the scan begins "
       "with /bink/binkd.2"},
  };
  for (const Case& c : cases) {
    FakeFileSystem files;
    files.Put("/bink/binkd", kThirdWeek);
    for (const auto& [name, text] : c.logs) {
      // The text "not gzip" is stored as it is under its .gz name, which makes uncompressing fail.
      if (name.ends_with(".gz") && text != "not gzip") {
        PutGzip(files, "/bink/" + name, text);
      } else {
        files.Put("/bink/" + name, text);
      }
    }
    RotatedRest rest = FindRotatedAfter(files, "/bink/binkd", c.earlier);
    EXPECT_EQ(rest.word, c.word) << c.name;
    ASSERT_EQ(rest.files.size(), c.rest.size()) << c.name;
    for (std::size_t i = 0; i < c.rest.size(); ++i)
      EXPECT_EQ(TextOf(*rest.files[i]), c.rest[i]) << c.name << " " << i;
    // The earlier file of the rest, as the next point names it.
    const EarlierLogCheck before = CheckOfEarlier(rest.earlier);
    EXPECT_EQ(before.kind, c.before) << c.name;
    // Only a kept file has a check to compare. It must equal the one passed in, even when the file
    // has since been renamed and compressed.
    if (c.before == EarlierLog::kKept) {
      EXPECT_EQ(before, c.earlier) << c.name;
    }
  }
}

// A compressed file that cannot be read is said, once, when the point may
// be in it; the scan then goes by its resume mark.
TEST(RotatedLogs, ACompressedFileThatCannotBeReadIsSaid) {
  FakeFileSystem files;
  files.Put("/bink/binkd", kThirdWeek);
  // The second week doesn't fit the point, so the search has to go on to binkd.2.gz.
  files.Put("/bink/binkd.1", kSecondWeek);
  files.Put("/bink/binkd.2.gz", kFirstWeek);  // not compressed at all
  RotatedRest rest = FindRotatedRest(files, "/bink/binkd", PointInFirstWeek());
  // Unlike FindRotatedAfter, nothing is returned here, not even the readable binkd.1.
  EXPECT_TRUE(rest.files.empty());
  EXPECT_EQ(rest.word, "/bink/binkd.2.gz could not be uncompressed (incorrect header check): if "
                       "the last scan stopped in it, the lines it did not take are not read");

  // One that cannot be opened.
  files.unopenable.insert("/bink/binkd.2.gz");
  // The file is still listed but now fails on opening, before any uncompressing, so the word gives
  // the file error instead.
  rest = FindRotatedRest(files, "/bink/binkd", PointInFirstWeek());
  EXPECT_TRUE(rest.files.empty());
  EXPECT_EQ(rest.word, "/bink/binkd.2.gz could not be opened (" + FileErrorText(FileError::kAccessDenied) +
                       "): if the last scan stopped in it, the lines it did not take are not read");
}

}  // namespace
}  // namespace vamo
