#include "scan/lines_ahead.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace vamo {
namespace {

// A reader of a text that has at most `ahead` bytes read ahead at a time,
// as a reader whose buffer ends inside a line.
class WindowReader : public LineReader {
 public:
  WindowReader(std::string text, std::size_t ahead) : text_(std::move(text)), ahead_(ahead) {}
  LineStatus ReadLineView(std::string_view& line, std::size_t maxLength) override {
    if (pos_ >= text_.size()) return LineStatus::kEnd;
    const std::size_t newline = text_.find('\n', pos_);
    const std::size_t stop = newline == std::string::npos ? text_.size() : newline;
    line = LineOf(std::string_view(text_).substr(pos_, stop - pos_), maxLength);
    pos_ = newline == std::string::npos ? text_.size() : newline + 1;
    ++calls;
    return newline == std::string::npos ? LineStatus::kUnterminated : LineStatus::kLine;
  }
  std::uint64_t Offset() const override { return pos_; }
  bool Seek(std::uint64_t offset) override {
    pos_ = static_cast<std::size_t>(offset);
    return true;
  }
  std::string_view ReadAhead() const override {
    return std::string_view(text_).substr(pos_, std::min(ahead_, text_.size() - pos_));
  }
  void Skip(std::size_t bytes) override { pos_ += bytes; }

  int calls = 0;

 private:
  std::string text_;
  std::size_t ahead_;
  std::size_t pos_ = 0;
};

struct Taken {
  std::vector<std::string> lines;
  std::vector<std::uint64_t> offsets;  // after each line
};

Taken TakeAll(LineReader& reader, std::size_t maxLength) {
  LinesAhead lines(reader);
  Taken taken;
  std::string_view line;
  while (lines.Read(line, maxLength)) {
    taken.lines.emplace_back(line);
    taken.offsets.push_back(lines.Offset());
  }
  return taken;
}

// Lines of every length about the 16 and 32 bytes looked at at once, CR LF
// ends, a line longer than is kept, and a last line without its LF (not
// taken), with windows that end inside lines.
TEST(LinesAheadTest, TakesTheReadersLinesWhereverItsBufferEnds) {
  std::string text;
  std::vector<std::string> expected;
  std::vector<std::uint64_t> offsets;
  for (std::size_t length = 0; length <= 70; ++length) {
    std::string line(length, 'x');
    if (length % 7 == 3) line.back() = '\r';
    text += line + "\n";
    expected.emplace_back(LineOf(line, 40));
    offsets.push_back(text.size());
  }
  text += "unterminated";
  for (const std::size_t ahead : {std::size_t{0}, std::size_t{1}, std::size_t{17},
                                  std::size_t{33}, std::size_t{100}, text.size()}) {
    WindowReader reader(text, ahead);
    const Taken taken = TakeAll(reader, 40);
    EXPECT_EQ(taken.lines, expected) << "ahead " << ahead;
    EXPECT_EQ(taken.offsets, offsets) << "ahead " << ahead;
    if (ahead == text.size()) {
      // Only the first line and the unterminated end go through the reader.
      EXPECT_EQ(reader.calls, 2);
    }
  }
}

}  // namespace
}  // namespace vamo
