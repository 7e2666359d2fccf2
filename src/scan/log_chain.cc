#include "scan/log_chain.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace vamo {
namespace {

class FileLineReader : public LineReader {
 public:
  explicit FileLineReader(RandomAccessFile& file) : file_(file), buffer_(kBufferBytes) {}

  LineStatus ReadLineView(std::string_view& line, std::size_t maxLength) override {
    const char* const bytes = reinterpret_cast<const char*>(buffer_.data());
    for (;;) {
      if (const void* found = std::memchr(bytes + searched_, '\n', end_ - searched_)) {
        const auto newline = static_cast<std::size_t>(static_cast<const char*>(found) - bytes);
        line = Cut(std::string_view(bytes + pos_, newline - pos_), maxLength);
        consumed_ += newline + 1 - pos_ + dropped_;
        dropped_ = 0;
        pos_ = searched_ = newline + 1;
        return LineStatus::kLine;
      }
      searched_ = end_;
      if (!Fill()) break;
    }
    if (end_ == pos_ && dropped_ == 0) return LineStatus::kEnd;
    line = Cut(std::string_view(bytes + pos_, end_ - pos_), maxLength);
    consumed_ += end_ - pos_ + dropped_;
    dropped_ = 0;
    pos_ = searched_ = end_;
    return LineStatus::kUnterminated;
  }

  std::uint64_t Offset() const override { return consumed_; }

  std::string_view ReadAhead() const override {
    return std::string_view(reinterpret_cast<const char*>(buffer_.data()) + pos_, end_ - pos_);
  }
  // Only after a whole line, when no byte of a line in hand is dropped.
  void Skip(std::size_t bytes) override {
    pos_ += bytes;
    searched_ = std::max(searched_, pos_);
    consumed_ += bytes;
  }

  bool Seek(std::uint64_t offset) override {
    const auto size = file_.Size();
    if (!size || *size < offset) return false;
    consumed_ = readAt_ = offset;
    pos_ = end_ = searched_ = 0;
    dropped_ = 0;
    return true;
  }

 private:
  static constexpr std::size_t kBufferBytes = 1 << 16;
  // Of a line longer than the buffer only this much is kept.
  static constexpr std::size_t kKeptOfLongLine = kBufferBytes / 2;

  static std::string_view Cut(std::string_view raw, std::size_t maxLength) {
    return LineOf(raw, maxLength);
  }

  // Moves the line begun to the front and reads more behind it; false at
  // the end of the file or on a read error.
  bool Fill() {
    std::memmove(buffer_.data(), buffer_.data() + pos_, end_ - pos_);
    end_ -= pos_;
    searched_ -= pos_;
    pos_ = 0;
    if (end_ == buffer_.size()) {
      dropped_ += end_ - kKeptOfLongLine;
      end_ = searched_ = kKeptOfLongLine;
    }
    const auto got = file_.ReadAt(readAt_, std::span(buffer_).subspan(end_));
    if (!got || *got == 0) return false;
    readAt_ += *got;
    end_ += *got;
    return true;
  }

  RandomAccessFile& file_;
  std::vector<std::uint8_t> buffer_;
  std::size_t pos_ = 0;       // the next line starts here in the buffer
  std::size_t searched_ = 0;  // no line end before this
  std::size_t end_ = 0;       // bytes in the buffer
  std::uint64_t readAt_ = 0;    // the file's offset of the buffer's end
  std::uint64_t consumed_ = 0;  // the file's offset of the next line
  std::uint64_t dropped_ = 0;   // bytes of the line in hand not kept
};

}  // namespace

LogChain::LogChain(std::vector<std::unique_ptr<RandomAccessFile>> rotated,
                   RandomAccessFile* live, std::uint64_t startOffset) {
  std::uint64_t base = 0;
  for (auto& file : rotated) {
    Piece piece;
    const auto size = file->Size();
    std::uint8_t last = '\n';
    if (!size || (*size > 0 && file->ReadAt(*size - 1, std::span(&last, 1)) != std::size_t{1}))
      usable_ = false;
    piece.size = size.value_or(0);
    // A last line already taken whole needs no line end again.
    const bool taken = pieces_.empty() && startOffset >= piece.size;
    piece.addedLineEnd = piece.size > 0 && last != '\n' && !taken;
    piece.base = base;
    piece.file = file.get();
    piece.owned = std::move(file);
    base += piece.size + (piece.addedLineEnd ? 1 : 0);
    pieces_.push_back(std::move(piece));
  }
  if (live) {
    Piece piece;
    piece.base = base;
    piece.live = true;
    piece.file = live;
    pieces_.push_back(std::move(piece));
  }
}

LogChain::Place LogChain::Locate(std::uint64_t offset) const {
  for (std::size_t i = pieces_.size(); i-- > 0;) {
    const Piece& piece = pieces_[i];
    if (offset < piece.base) continue;
    if (i > 0 && offset == piece.base) {
      // Not at the end of an empty file either: its point fits any file.
      std::size_t before = i - 1;
      while (before > 0 && pieces_[before].size == 0) --before;
      return {before, pieces_[before].size};
    }
    return {i, std::min(offset - piece.base, piece.live ? offset - piece.base : piece.size)};
  }
  return {};
}

std::optional<std::uint64_t> LogChain::Size() {
  if (pieces_.empty()) return 0;
  const Piece& last = pieces_.back();
  if (!last.live) return last.base + last.size + (last.addedLineEnd ? 1 : 0);
  const auto size = last.file->Size();
  if (!size) return std::nullopt;
  return last.base + *size;
}

std::optional<std::size_t> LogChain::ReadAt(std::uint64_t offset, std::span<std::uint8_t> bytes) {
  std::size_t done = 0;
  for (Piece& piece : pieces_) {
    const std::uint64_t at = offset + done;
    if (done == bytes.size()) break;
    if (!piece.live && at >= piece.base + piece.size + (piece.addedLineEnd ? 1 : 0)) continue;
    const std::uint64_t local = at - piece.base;
    std::span<std::uint8_t> rest = bytes.subspan(done);
    if (piece.live) {
      const auto got = piece.file->ReadAt(local, rest);
      if (!got) return std::nullopt;
      return done + *got;
    }
    if (local < piece.size) {
      const auto want =
          static_cast<std::size_t>(std::min<std::uint64_t>(rest.size(), piece.size - local));
      const auto got = piece.file->ReadAt(local, rest.first(want));
      if (!got) return std::nullopt;
      done += *got;
      // A rotated file cut shorter since is read as far as it goes.
      if (*got < want) return done;
      if (done == bytes.size()) break;
    }
    if (piece.addedLineEnd) bytes[done++] = '\n';
  }
  return done;
}

std::unique_ptr<LineReader> LinesOf(RandomAccessFile& file) {
  return std::make_unique<FileLineReader>(file);
}

}  // namespace vamo
