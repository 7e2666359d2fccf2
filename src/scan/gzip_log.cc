#include "scan/gzip_log.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

namespace vamo {
namespace {

constexpr std::size_t kInputBytes = 1 << 16;
constexpr std::size_t kOutputStep = 1 << 20;
// zlib's window bits for a gzip header and trailer, not a bare zlib stream.
constexpr int kGzipWindow = 15 + 16;

class BytesFile : public RandomAccessFile {
 public:
  explicit BytesFile(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}

  std::optional<std::uint64_t> Size() override { return bytes_.size(); }
  std::optional<std::size_t> ReadAt(std::uint64_t offset, std::span<std::uint8_t> bytes) override {
    if (offset >= bytes_.size()) return 0;
    const std::size_t count = std::min<std::size_t>(bytes.size(), bytes_.size() - offset);
    // An empty span may have no storage at all: nothing is copied then.
    if (count != 0) std::memcpy(bytes.data(), bytes_.data() + offset, count);
    return count;
  }
  bool WriteAt(std::uint64_t, std::span<const std::uint8_t>) override { return false; }
  std::optional<PackedDateTime> Stamp() override { return std::nullopt; }
  bool SetStamp(PackedDateTime) override { return false; }

 private:
  std::vector<std::uint8_t> bytes_;
};

// zlib's stream, ended whichever way the reading ends.
struct Inflater {
  z_stream stream{};
  bool started = inflateInit2(&stream, kGzipWindow) == Z_OK;
  ~Inflater() {
    if (started) inflateEnd(&stream);
  }
};

}  // namespace

Uncompressed UncompressGzip(RandomAccessFile& file, std::uint64_t limit) {
  Uncompressed out;
  Inflater inflater;
  if (!inflater.started) {
    out.fault = "zlib could not start";
    return out;
  }
  z_stream& stream = inflater.stream;
  std::vector<std::uint8_t> input(kInputBytes);
  std::uint64_t readFrom = 0;
  bool memberEnded = false;  // the last member read to its trailer
  for (;;) {
    if (stream.avail_in == 0) {
      const auto got = file.ReadAt(readFrom, input);
      if (!got) {
        out.fault = "read error";
        return out;
      }
      if (*got == 0) {
        out.whole = memberEnded;
        if (!memberEnded) out.fault = readFrom == 0 ? "empty file" : "cut off before its end";
        return out;
      }
      readFrom += *got;
      stream.next_in = input.data();
      stream.avail_in = static_cast<uInt>(*got);
    }
    if (out.bytes.size() >= limit) return out;
    const std::size_t before = out.bytes.size();
    const std::size_t room =
        static_cast<std::size_t>(std::min<std::uint64_t>(kOutputStep, limit - before));
    out.bytes.resize(before + room);
    stream.next_out = out.bytes.data() + before;
    stream.avail_out = static_cast<uInt>(room);
    const uInt inputBefore = stream.avail_in;
    const int result = inflate(&stream, Z_NO_FLUSH);
    out.bytes.resize(before + room - stream.avail_out);
    const bool moved = stream.avail_in < inputBefore || out.bytes.size() > before;
    if (result == Z_STREAM_END) {
      // Another member may follow.
      memberEnded = true;
      if (inflateReset(&stream) != Z_OK) {
        out.fault = "zlib could not go on";
        return out;
      }
      continue;
    }
    if ((result == Z_OK || result == Z_BUF_ERROR) && moved) {
      if (stream.avail_in < inputBefore) memberEnded = false;
      continue;
    }
    // What is no gzip member after a whole one is ignored, as gzip -d does.
    if (memberEnded) {
      out.whole = true;
      return out;
    }
    out.fault = stream.msg != nullptr ? stream.msg : "not in gzip form";
    return out;
  }
}

std::unique_ptr<RandomAccessFile> FileOfBytes(std::vector<std::uint8_t> bytes) {
  return std::make_unique<BytesFile>(std::move(bytes));
}

}  // namespace vamo
