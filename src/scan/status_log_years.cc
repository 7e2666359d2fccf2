#include "scan/status_log_years.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "platform/bytes_in_memory.h"

namespace vamo {

namespace {

struct DatedLine {
  std::uint64_t start = 0;
  int month = 0;
  int day = 0;
};

// Reads the complete lines of [from, end) one after the other, a block at a
// time; only the first columns of each are kept.
class LineCursor {
 public:
  static constexpr std::size_t kHead = 8;

  // From the line that starts at from, or with skipPartial from the first
  // line that starts after it. Blocks of block bytes are read: small ones
  // for a sample of a few lines, large ones for following many.
  LineCursor(RandomAccessFile& file, std::uint64_t from, std::uint64_t end, std::size_t block,
             bool skipPartial = false)
      : file_(file), next_(from), end_(end), block_(block), skipPartial_(skipPartial) {}

  // The next line: where it starts and its first columns (fewer for a
  // shorter line). False at end, or when the file cannot be read.
  bool Next(std::uint64_t& start, std::string_view& head) {
    if (skipPartial_) {
      skipPartial_ = false;
      if (next_ > 0 && !SkipPartLine(next_ - 1)) return false;
    }
    if (next_ >= end_) return false;
    if (!Fill()) return false;
    const char* const begin = buffer_.get() + (next_ - bufferStart_);
    const char* const stop = buffer_.get() + bufferLength_;
    const auto* newline = static_cast<const char*>(std::memchr(begin, '\n', stop - begin));
    if (newline == nullptr) {
      // A line longer than the block: its head is all that counts.
      head_.assign(begin, std::min<std::size_t>(kHead, stop - begin));
      start = next_;
      head = head_;
      if (!SkipLongLine()) return false;
      return true;
    }
    start = next_;
    head = std::string_view(begin, std::min<std::size_t>(kHead, newline - begin));
    next_ += static_cast<std::uint64_t>(newline - begin) + 1;
    return true;
  }

 private:
  // The block holds next_ and, unless the file ends first, a whole line.
  bool Fill() {
    if (next_ >= bufferStart_ && next_ < bufferStart_ + bufferLength_) {
      const char* begin = buffer_.get() + (next_ - bufferStart_);
      if (std::memchr(begin, '\n', bufferStart_ + bufferLength_ - next_) != nullptr) return true;
    }
    return Load(next_);
  }

  bool Load(std::uint64_t at) {
    // Not zeroed first: only what was read is looked at, and a cursor is
    // made for every sample of the log.
    if (!buffer_) buffer_ = std::make_unique_for_overwrite<char[]>(block_);
    const std::uint64_t want = std::min<std::uint64_t>(block_, end_ - at);
    const auto got = file_.ReadAt(
        at, std::span(reinterpret_cast<std::uint8_t*>(buffer_.get()), want));
    if (!got || *got == 0) return false;
    bufferStart_ = at;
    bufferLength_ = *got;
    return true;
  }

  // Moves next_ past the line end of a line that goes beyond the block.
  bool SkipLongLine() { return SkipPartLine(bufferStart_ + bufferLength_); }

  // Moves next_ past the first line end at or after at.
  bool SkipPartLine(std::uint64_t from) {
    for (std::uint64_t at = from; at < end_;) {
      if (!Load(at)) return false;
      if (const auto* newline =
              static_cast<const char*>(std::memchr(buffer_.get(), '\n', bufferLength_))) {
        next_ = at + static_cast<std::uint64_t>(newline - buffer_.get()) + 1;
        return true;
      }
      at += bufferLength_;
    }
    next_ = end_;
    return true;
  }

  RandomAccessFile& file_;
  std::uint64_t next_;
  const std::uint64_t end_;
  const std::size_t block_;
  bool skipPartial_;
  std::unique_ptr<char[]> buffer_;
  std::uint64_t bufferStart_ = 0;
  std::size_t bufferLength_ = 0;
  std::string head_;
};

std::optional<DatedLine> DatedOf(std::uint64_t start, std::string_view head) {
  if (!IsDatedLine(head)) return std::nullopt;
  return DatedLine{start, MonthNumber(head.substr(5, 3)), (head[2] - '0') * 10 + (head[3] - '0')};
}

// Small blocks for samples of a line or two, large ones for following
// every line between two samples.
constexpr std::size_t kSampleBlock = 1 << 10;
constexpr std::size_t kWalkBlock = 1 << 16;

class LogSampler {
 public:
  LogSampler(RandomAccessFile& file, std::uint64_t end) : file_(file), end_(end) {}

  // The first dated line that starts in [from, limit): from itself when a
  // line starts there, or with skipPartial the first line after from.
  std::optional<DatedLine> FirstDated(std::uint64_t from, std::uint64_t limit,
                                      bool skipPartial = false) {
    LineCursor cursor(file_, from, end_, kSampleBlock, skipPartial);
    std::uint64_t start = 0;
    std::string_view head;
    while (cursor.Next(start, head) && start < limit)
      if (const auto dated = DatedOf(start, head)) return dated;
    return std::nullopt;
  }

  // The last dated line that starts at or after from, a line's start.
  std::optional<DatedLine> LastDated(std::uint64_t from) {
    for (std::uint64_t back = 1 << 12;; back *= 4) {
      const std::uint64_t begin = end_ - std::min(back, end_ - from);
      std::optional<DatedLine> last;
      LineCursor cursor(file_, begin, end_, kWalkBlock, begin != from);
      std::uint64_t start = 0;
      std::string_view head;
      while (cursor.Next(start, head))
        if (const auto dated = DatedOf(start, head)) last = dated;
      if (last || begin == from) return last;
    }
  }

  // The year turns from line a to line b, whose dates differ. The stretch
  // between them is read at once and cut in two at a dated line near its
  // middle, again and again: a half whose ends share their date holds no
  // turn, as between two samples, so only the few lines about the day
  // change are followed one by one.
  int TurnsAcross(const DatedLine& a, const DatedLine& b) {
    // Up to the head of line b at least.
    const std::uint64_t to = std::min(end_, b.start + kSampleBlock);
    const auto length = static_cast<std::size_t>(to - a.start);
    // One buffer for every day change of the log, grown to the longest
    // stretch: zeroing a new one each time cost more than reading it.
    if (stretchBytes_.size() < length) stretchBytes_.resize(length);
    const std::span<std::uint8_t> bytes(stretchBytes_.data(), length);
    const auto got = file_.ReadAt(a.start, bytes);
    if (!got || *got != length) return Halving(a, b);
    BytesInMemory stretch(bytes);
    LogSampler inMemory(stretch, length);
    const auto there = [&a](DatedLine line) {
      line.start -= a.start;
      return line;
    };
    return inMemory.Halving(there(a), there(b));
  }

  static bool SameDate(const DatedLine& a, const DatedLine& b) {
    return a.month == b.month && a.day == b.day;
  }

 private:
  // Stretches of at most this many bytes are followed line by line.
  static constexpr std::uint64_t kFollowedBytes = 2048;

  int Halving(const DatedLine& a, const DatedLine& b) {
    if (b.start - a.start > kFollowedBytes) {
      if (const auto middle = FirstDated(a.start + (b.start - a.start) / 2, b.start, true)) {
        const auto turns = [this](const DatedLine& from, const DatedLine& to) {
          return SameDate(from, to) ? 0 : Halving(from, to);
        };
        return turns(a, *middle) + turns(*middle, b);
      }
    }
    return TurnsBetween(a, b);
  }

  // The year turns from line a to line b, dated line by dated line, read in
  // blocks about the size of the stretch.
  int TurnsBetween(const DatedLine& a, const DatedLine& b) {
    const std::uint64_t stretch = b.start - a.start + kSampleBlock;
    LineCursor cursor(file_, a.start, end_,
                      static_cast<std::size_t>(std::min<std::uint64_t>(stretch, kWalkBlock)));
    DatedLine previous = a;
    int turns = 0;
    std::uint64_t start = 0;
    std::string_view head;
    while (cursor.Next(start, head) && start <= b.start) {
      const auto dated = DatedOf(start, head);
      if (!dated) continue;
      turns += YearTurn(previous.month, previous.day, dated->month, dated->day);
      previous = *dated;
    }
    return turns;
  }

  RandomAccessFile& file_;
  const std::uint64_t end_;
  std::vector<std::uint8_t> stretchBytes_;  // of TurnsAcross
};

// The end of the last complete line: a line the mailer is still writing is
// not read yet.
std::optional<std::uint64_t> EndOfLastLine(RandomAccessFile& file, std::uint64_t from,
                                           std::uint64_t size) {
  char buffer[4096];
  for (std::uint64_t end = size; end > from;) {
    const std::uint64_t begin = end - std::min<std::uint64_t>(sizeof buffer, end - from);
    const auto got = file.ReadAt(
        begin, std::span(reinterpret_cast<std::uint8_t*>(buffer), end - begin));
    if (!got || *got != end - begin) return std::nullopt;
    for (std::uint64_t at = end; at > begin; --at)
      if (buffer[at - 1 - begin] == '\n') return at;
    end = begin;
  }
  return std::nullopt;
}

}  // namespace

LogYears CountLogYears(RandomAccessFile& log, std::uint64_t offset, int todayYear,
                       int todayMonth, int todayDay) {
  // Apart enough that a year of even a quiet log holds several samples.
  constexpr std::uint64_t kSampleBytes = 1 << 15;
  const auto size = log.Size();
  if (!size || *size <= offset) return {};
  const auto end = EndOfLastLine(log, offset, *size);
  if (!end) return {};
  LogSampler sampler(log, *end);
  const auto first = sampler.FirstDated(offset, *end);
  const auto last = first ? sampler.LastDated(first->start) : std::nullopt;
  if (!last) return {};
  LogYears years;
  years.counted = true;
  years.lastYear = YearBeforeToday(last->month, last->day, todayYear, todayMonth, todayDay);
  // Between two samples of the same date lies no turn: the log is in time
  // order, and a year between them would take a log of a line a day. Where
  // the date changes, the stretch between is cut in two until the change
  // lies in a few lines, which are followed one by one.
  for (DatedLine sample = *first; sample.start < last->start;) {
    std::optional<DatedLine> next;
    if (sample.start + kSampleBytes < last->start)
      next = sampler.FirstDated(sample.start + kSampleBytes, last->start, true);
    if (!next) next = last;
    if (!LogSampler::SameDate(sample, *next)) years.turns += sampler.TurnsAcross(sample, *next);
    sample = *next;
  }
  return years;
}

}  // namespace vamo
