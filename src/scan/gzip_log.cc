#include "scan/gzip_log.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>


namespace vamo {
namespace {

constexpr std::size_t kInputBytes = 1 << 16;
// The output is inflated into a buffer this long; when it is full, the last
// kKeptBytes stay for the readers that go back a little (the year count
// reads back about a sample, 32 KB, and a stamp's line), the rest makes room.
constexpr std::size_t kOutputBytes = 1 << 18;
constexpr std::size_t kKeptBytes = 1 << 16;
// Enough for the head a resume point checks and the first samples.
constexpr std::size_t kHeadBytes = 1 << 12;
// zlib's window bits for a gzip header and trailer, not a bare zlib stream.
constexpr int kGzipWindow = 15 + 16;

}  // namespace

// zlib's stream, ended whichever way the reading ends.
struct GzipText::Inflater {
  z_stream stream{};
  bool started = inflateInit2(&stream, kGzipWindow) == Z_OK;
  ~Inflater() {
    if (started) inflateEnd(&stream);
  }
};

GzipText::GzipText(std::unique_ptr<RandomAccessFile> compressed)
    : compressed_(std::move(compressed)) {}

GzipText::~GzipText() = default;

std::optional<std::uint64_t> GzipText::Size() {
  while (!size_)
    if (!InflateMore()) break;
  return size_;
}

std::optional<std::size_t> GzipText::ReadAt(std::uint64_t offset, std::span<std::uint8_t> bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const std::uint64_t at = offset + done;
    const std::span<std::uint8_t> rest = bytes.subspan(done);
    const auto copy = [&](const std::uint8_t* from, std::uint64_t available) {
      const auto count = static_cast<std::size_t>(std::min<std::uint64_t>(rest.size(), available));
      std::memcpy(rest.data(), from, count);
      done += count;
    };
    if (at >= outputStart_ && at < outputStart_ + outputLength_) {
      const auto local = static_cast<std::size_t>(at - outputStart_);
      copy(output_.data() + local, outputLength_ - local);
    } else if (at < head_.size()) {
      copy(head_.data() + at, head_.size() - at);
    } else if (size_ && at >= *size_) {
      break;
    } else if (at < outputStart_ || !inflater_) {
      if (!Restart()) return std::nullopt;
    } else if (!InflateMore() && !fault_.empty()) {
      return std::nullopt;
    }
  }
  return done;
}

bool GzipText::Restart() {
  if (!fault_.empty()) return false;
  if (!inflater_) {
    inflater_ = std::make_unique<Inflater>();
    if (!inflater_->started) return Fail("zlib could not start");
  } else if (inflateReset(&inflater_->stream) != Z_OK) {
    return Fail("zlib could not go on");
  }
  inflater_->stream.avail_in = 0;
  input_.resize(kInputBytes);
  output_.resize(kOutputBytes);
  readFrom_ = 0;
  betweenMembers_ = false;
  pendingFault_.clear();
  outputStart_ = 0;
  outputLength_ = 0;
  return true;
}

// Inflates some more of the text behind the output; false when nothing
// more came: at the end of the text (size_ is known then), or at a fault.
bool GzipText::InflateMore() {
  if (!fault_.empty()) return false;
  if (!pendingFault_.empty()) return Fail(std::move(pendingFault_));
  if (!inflater_ && !Restart()) return false;
  z_stream& stream = inflater_->stream;
  for (;;) {
    if (betweenMembers_) {
      const auto follows = MemberFollows();
      if (!follows) return Fail("read error");
      if (!*follows) {
        Finish();
        return false;
      }
      betweenMembers_ = false;
    }
    if (stream.avail_in == 0) {
      const auto got = compressed_->ReadAt(readFrom_, input_);
      if (!got) return Fail("read error");
      if (*got == 0) return Fail(readFrom_ == 0 ? "empty file" : "cut off before its end");
      readFrom_ += *got;
      stream.next_in = input_.data();
      stream.avail_in = static_cast<uInt>(*got);
    }
    if (outputLength_ == output_.size()) {
      std::memmove(output_.data(), output_.data() + outputLength_ - kKeptBytes, kKeptBytes);
      outputStart_ += outputLength_ - kKeptBytes;
      outputLength_ = kKeptBytes;
    }
    const std::size_t room = output_.size() - outputLength_;
    stream.next_out = output_.data() + outputLength_;
    stream.avail_out = static_cast<uInt>(room);
    const uInt inputBefore = stream.avail_in;
    const int result = inflate(&stream, Z_NO_FLUSH);
    const std::size_t made = room - stream.avail_out;
    outputLength_ += made;
    if (outputStart_ == 0 && head_.size() < std::min(outputLength_, kHeadBytes))
      head_.assign(output_.begin(),
                   output_.begin() + static_cast<std::ptrdiff_t>(std::min(outputLength_, kHeadBytes)));
    if (result == Z_STREAM_END) {
      if (inflateReset(&stream) != Z_OK) return Fail("zlib could not go on");
      betweenMembers_ = true;
      if (made > 0) return true;
      continue;
    }
    if ((result == Z_OK || result == Z_BUF_ERROR) && (stream.avail_in < inputBefore || made > 0)) {
      if (made > 0) return true;
      continue;
    }
    std::string fault = stream.msg != nullptr ? stream.msg : "not in gzip form";
    // The text inflated before the damage is the file's own: it is read,
    // and the fault comes with the read after it.
    if (made > 0) {
      pendingFault_ = std::move(fault);
      return true;
    }
    return Fail(std::move(fault));
  }
}

// Whether another gzip member follows a whole one: it begins with gzip's
// two magic bytes, or the first of them is the file's last byte (a member
// cut off). Anything else behind a whole member is ignored, as gzip -d
// ignores padding and trailing bytes; nullopt at a read error.
std::optional<bool> GzipText::MemberFollows() {
  z_stream& stream = inflater_->stream;
  while (stream.avail_in < 2) {
    // The byte left stays in front of those read behind it.
    const std::size_t left = stream.avail_in;
    if (left != 0) input_[0] = *stream.next_in;
    const auto got = compressed_->ReadAt(readFrom_, std::span(input_).subspan(left));
    if (!got) return std::nullopt;
    readFrom_ += *got;
    stream.next_in = input_.data();
    stream.avail_in = static_cast<uInt>(left + *got);
    if (*got == 0) break;
  }
  if (stream.avail_in == 0) return false;
  return stream.next_in[0] == 0x1f && (stream.avail_in == 1 || stream.next_in[1] == 0x8b);
}

bool GzipText::Fail(std::string fault) {
  fault_ = std::move(fault);
  inflater_.reset();
  return false;
}

// The text has ended: its last bytes stay, the stream and its buffers go,
// so that the files of a long rotation held at once take little memory.
void GzipText::Finish() {
  size_ = outputStart_ + outputLength_;
  const std::size_t kept = std::min(outputLength_, kKeptBytes);
  std::vector<std::uint8_t> tail(output_.begin() + static_cast<std::ptrdiff_t>(outputLength_ - kept),
                                 output_.begin() + static_cast<std::ptrdiff_t>(outputLength_));
  output_ = std::move(tail);
  outputStart_ = *size_ - kept;
  outputLength_ = kept;
  inflater_.reset();
  input_ = {};
}

}  // namespace vamo
