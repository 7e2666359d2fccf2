#include "scan/log_chain.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/fake_os.h"

namespace vamo {
namespace {

using testing::FakeFileSystem;

struct Read {
  LineStatus status;
  std::string line;
  std::uint64_t offset;  // after the line

  friend bool operator==(const Read&, const Read&) = default;
};

std::ostream& operator<<(std::ostream& out, const Read& read) {
  return out << static_cast<int>(read.status) << " '" << read.line << "' " << read.offset;
}

std::vector<Read> ReadAll(LineReader& lines, std::size_t maxLength = 255) {
  std::vector<Read> reads;
  for (;;) {
    std::string line;
    const LineStatus status = lines.ReadLine(line, maxLength);
    if (status == LineStatus::kEnd) return reads;
    reads.push_back({status, line, lines.Offset()});
  }
}

// The lines read through a file's offsets are the lines the file system's
// own reader gives, line ends, cuts and offsets alike.
TEST(LinesOfAFile, AreTheLinesOfItsText) {
  const std::string longLine(70000, 'x');
  const std::vector<std::string> texts = {
      "", "a\n", "a", "a\r\nb\r\n", "x\n\ny", "\r", "\r\n\r\n",
      longLine + "\nnext\n", longLine, "short\n" + longLine + "\r\n" + longLine + "end",
      std::string(300, 'y') + "\r\n"};
  for (const std::string& text : texts) {
    for (const std::size_t maxLength : {std::size_t{0}, std::size_t{1}, std::size_t{255}}) {
      FakeFileSystem files;
      files.Put("/log", text);
      const auto file = files.Open("/log", OpenMode::kRead).file;
      const auto lines = LinesOf(*file);
      const auto expected = files.OpenText("/log");
      EXPECT_EQ(ReadAll(*lines, maxLength), ReadAll(*expected, maxLength))
          << text.substr(0, 20) << " " << maxLength;
    }
  }
}

TEST(LinesOfAFile, GoOnFromAnOffset) {
  FakeFileSystem files;
  files.Put("/log", "one\ntwo\nthree\n");
  const auto file = files.Open("/log", OpenMode::kRead).file;
  const auto lines = LinesOf(*file);
  ASSERT_TRUE(lines->Seek(4));
  EXPECT_EQ(ReadAll(*lines), (std::vector<Read>{{LineStatus::kLine, "two", 8},
                                                {LineStatus::kLine, "three", 14}}));
  EXPECT_FALSE(lines->Seek(15));
}

struct Chain {
  FakeFileSystem files;
  std::unique_ptr<RandomAccessFile> log;
  std::unique_ptr<LogChain> chain;

  // Rotated files oldest first, then the log (none when "-").
  Chain(std::vector<std::string> rotated, const std::string& live, std::uint64_t start = 0) {
    std::vector<std::unique_ptr<RandomAccessFile>> opened;
    for (std::size_t i = 0; i < rotated.size(); ++i) {
      const std::string path = "/log." + std::to_string(rotated.size() - i);
      files.Put(path, rotated[i]);
      opened.push_back(files.Open(path, OpenMode::kRead).file);
    }
    if (live != "-") {
      files.Put("/log", live);
      log = files.Open("/log", OpenMode::kRead).file;
    }
    chain = std::make_unique<LogChain>(std::move(opened), log.get(), start);
  }
};

// The old file's last line is whole without its line end: nobody writes to
// it any more. The log's last line without one may still be being written.
TEST(LogChain, ReadsTheRotatedFileThenTheLog) {
  Chain c({"l1\nl2"}, "l3\nl4");
  const auto lines = LinesOf(*c.chain);
  EXPECT_EQ(ReadAll(*lines), (std::vector<Read>{{LineStatus::kLine, "l1", 3},
                                                {LineStatus::kLine, "l2", 6},
                                                {LineStatus::kLine, "l3", 9},
                                                {LineStatus::kUnterminated, "l4", 11}}));
  EXPECT_EQ(c.chain->Size(), 11u);
  // The mailer goes on writing the log.
  c.files.Put("/log", "l3\nl4\nl5\n");
  EXPECT_EQ(c.chain->Size(), 15u);
  ASSERT_TRUE(lines->Seek(9));
  EXPECT_EQ(ReadAll(*lines), (std::vector<Read>{{LineStatus::kLine, "l4", 12},
                                                {LineStatus::kLine, "l5", 15}}));
}

TEST(LogChain, ReadsEveryRotatedFileOldestFirst) {
  Chain c({"a\n", "", "b", "c\n"}, "-");
  EXPECT_EQ(ReadAll(*LinesOf(*c.chain)), (std::vector<Read>{{LineStatus::kLine, "a", 2},
                                                           {LineStatus::kLine, "b", 4},
                                                           {LineStatus::kLine, "c", 6}}));
}

// Where a stop in the chain is in its files: a stop at the start of a file
// is the end of the one before, never a point at the start of a file (that
// would fit any file).
TEST(LogChain, TellsTheFileAndOffsetOfAStop) {
  Chain c({"a\n", "b", "", "c\n"}, "d\ne\n");
  struct Case {
    std::uint64_t offset;
    std::size_t file;
    std::uint64_t local;
  };
  for (const Case& k : {Case{0, 0, 0}, Case{2, 0, 2}, Case{4, 1, 1}, Case{6, 3, 2},
                        Case{8, 4, 2}, Case{10, 4, 4}}) {
    const LogChain::Place place = c.chain->Locate(k.offset);
    EXPECT_EQ(place.file, k.file) << k.offset;
    EXPECT_EQ(place.offset, k.local) << k.offset;
  }
}

// A scan that took the old file's last line whole stops after it; going on
// from there adds no line end again.
TEST(LogChain, AddsNoLineEndBehindALastLineTaken) {
  Chain c({"l1\nl2"}, "", 5);
  EXPECT_EQ(c.chain->Size(), 5u);
  const auto lines = LinesOf(*c.chain);
  ASSERT_TRUE(lines->Seek(5));
  EXPECT_EQ(ReadAll(*lines), std::vector<Read>{});
  c.files.Put("/log", "l3\n");
  EXPECT_EQ(ReadAll(*lines), (std::vector<Read>{{LineStatus::kLine, "l3", 8}}));
  EXPECT_EQ(c.chain->Locate(5).file, 0u);
  EXPECT_EQ(c.chain->Locate(8).offset, 3u);
}

}  // namespace
}  // namespace vamo
