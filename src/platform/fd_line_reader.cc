#include "platform/fd_line_reader.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "base/line_end.h"

namespace vamo {
namespace {

// Lines are handed out as views of the read buffer: a scan of a log of
// millions of lines copies none of them.
class FdLineReader : public LineReader {
 public:
  explicit FdLineReader(int fd) : fd_(fd), buffer_(kBufferBytes) {}
  ~FdLineReader() override { ::close(fd_); }

  LineStatus ReadLineView(std::string_view& line, std::size_t maxLength) override {
    const char* const start = buffer_.data() + pos_;
    const char* const newline = FindLineEnd(start, buffer_.data() + end_);
    if (newline == nullptr) return ReadBeyondBuffer(line, maxLength);
    const auto length = static_cast<std::size_t>(newline - start);
    pos_ += length + 1;
    consumed_ += length + 1;
    line = Cut(std::string_view(start, length), maxLength);
    return LineStatus::kLine;
  }

  std::uint64_t Offset() const override { return consumed_; }

  std::string_view ReadAhead() const override {
    return std::string_view(buffer_.data() + pos_, end_ - pos_);
  }
  void Skip(std::size_t bytes) override {
    pos_ += bytes;
    consumed_ += bytes;
  }

  bool Seek(std::uint64_t offset) override {
    struct stat info;
    if (::fstat(fd_, &info) != 0 || static_cast<std::uint64_t>(info.st_size) < offset)
      return false;
    if (::lseek(fd_, static_cast<off_t>(offset), SEEK_SET) < 0) return false;
    pos_ = end_ = 0;
    consumed_ = offset;
    return true;
  }

 private:
  static constexpr std::size_t kBufferBytes = 1 << 16;

  static std::string_view Cut(std::string_view raw, std::size_t maxLength) {
    return LineOf(raw, maxLength);
  }

  // The line goes on beyond the buffered bytes: they move to the front and
  // more are read behind them. Apart from the hot path above, so that the
  // line found in the buffer, by far the most common case, costs little.
  [[gnu::noinline]] LineStatus ReadBeyondBuffer(std::string_view& line,
                                               std::size_t maxLength) {
    for (;;) {
      if (pos_ > 0) {
        std::memmove(buffer_.data(), buffer_.data() + pos_, end_ - pos_);
        end_ -= pos_;
        pos_ = 0;
      }
      if (end_ == kBufferBytes) return ReadLongLine(line, maxLength);
      if (!Fill()) {
        if (end_ == 0) return LineStatus::kEnd;
        line = Cut(std::string_view(buffer_.data(), end_), maxLength);
        pos_ = end_;
        consumed_ += end_;
        return LineStatus::kUnterminated;
      }
      if (const auto* newline =
              static_cast<const char*>(std::memchr(buffer_.data(), '\n', end_))) {
        const auto length = static_cast<std::size_t>(newline - buffer_.data());
        pos_ = length + 1;
        consumed_ += length + 1;
        line = Cut(std::string_view(buffer_.data(), length), maxLength);
        return LineStatus::kLine;
      }
    }
  }

  // A line longer than the whole buffer: its start is kept aside, the rest
  // is read and dropped. (Callers keep a few hundred or thousand characters
  // of a line, far less than the buffer holds.)
  LineStatus ReadLongLine(std::string_view& line, std::size_t maxLength) {
    longLine_.assign(buffer_.data(), std::min(maxLength, end_));
    std::uint64_t length = end_;  // of the line, so far
    pos_ = end_ = 0;
    for (;;) {
      if (!Fill()) {
        consumed_ += length;
        line = longLine_;
        return LineStatus::kUnterminated;
      }
      if (const auto* newline =
              static_cast<const char*>(std::memchr(buffer_.data(), '\n', end_))) {
        pos_ = static_cast<std::size_t>(newline - buffer_.data()) + 1;
        consumed_ += length + pos_;
        line = longLine_;
        return LineStatus::kLine;
      }
      length += end_;
      pos_ = end_ = 0;
    }
  }

  // Reads more bytes behind the buffered ones; false at the end of the file
  // or on a read error.
  bool Fill() {
    for (;;) {
      const ssize_t got = ::read(fd_, buffer_.data() + end_, kBufferBytes - end_);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) return false;
      end_ += static_cast<std::size_t>(got);
      return true;
    }
  }

  int fd_;
  std::vector<char> buffer_;
  std::size_t pos_ = 0;  // the next line starts here
  std::size_t end_ = 0;  // the buffered bytes end here
  std::uint64_t consumed_ = 0;
  std::string longLine_;
};

}  // namespace

std::unique_ptr<LineReader> MakeFdLineReader(int fd) {
  return std::make_unique<FdLineReader>(fd);
}

}  // namespace vamo
