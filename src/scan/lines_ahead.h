#pragma once
// The lines of a log as a scan takes them: found among the bytes the reader
// has read ahead, inline, with no call of the reader for each line; the
// reader is called only when no whole line is left among them. A year's log
// has millions of lines.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/line_end.h"
#include "platform/file_system.h"

namespace vamo {

class LinesAhead {
 public:
  explicit LinesAhead(LineReader& reader) : reader_(reader), offset_(reader.Offset()) {}

  // The next line, at most maxLength characters of it, valid until the next
  // is read; false when there is no whole line.
  [[gnu::always_inline]] bool Read(std::string_view& line, std::size_t maxLength) {
    if (next_ != end_) {
      if (const char* const newline = FindLineEnd(next_, end_)) {
        const auto length = static_cast<std::size_t>(newline - next_);
        line = LineOf(std::string_view(next_, length), maxLength);
        next_ = newline + 1;
        offset_ += length + 1;
        return true;
      }
    }
    return ReadFromReader(line, maxLength);
  }

  // Where the line after the last one read starts in the log.
  std::uint64_t Offset() const { return offset_; }

 private:
  // The lines taken here go to the reader as read, and it reads the next
  // line itself (reading more of the log); then the bytes it has ahead are
  // taken up again.
  [[gnu::noinline]] bool ReadFromReader(std::string_view& line, std::size_t maxLength) {
    reader_.Skip(static_cast<std::size_t>(next_ - taken_));
    next_ = end_ = taken_ = nullptr;
    const bool whole = reader_.ReadLineView(line, maxLength) == LineStatus::kLine;
    offset_ = reader_.Offset();
    if (!whole) return false;
    const std::string_view ahead = reader_.ReadAhead();
    taken_ = next_ = ahead.data();
    end_ = ahead.data() + ahead.size();
    return true;
  }

  LineReader& reader_;
  // The bytes the reader has ahead: from taken_ on, of which those before
  // next_ were taken as lines here.
  const char* taken_ = nullptr;
  const char* next_ = nullptr;
  const char* end_ = nullptr;
  std::uint64_t offset_;
};

}  // namespace vamo
