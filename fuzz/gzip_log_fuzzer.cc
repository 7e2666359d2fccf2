// Arbitrary bytes as a rotated log that logrotate compressed (<log>.2.gz),
// read through the reader that inflates it as it is read, in an order the
// input chooses: on, back a little, back far, at and past the end, with
// its length asked first or not. Each read must give exactly the bytes one
// inflate of the whole file in memory gives, its length the same; a file
// that inflate cannot read to its end fails exactly where that inflate
// stops, never sooner, and once it has failed, it may go on failing.
//
// Input: a byte of flags (bit 0 asks the length first, bits 1-4 count the
// reads), three bytes for each read (what kind, how long, how far), then
// the file. A text inflated past a few MB is cut there: the file then
// stops at the byte where its text passed that length.

#include <zlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <span>
#include <vector>

#include "platform/bytes_in_memory.h"
#include "scan/gzip_log.h"

namespace {

constexpr std::size_t kMostText = std::size_t{4} << 20;

// What gzip -d makes of the file: members one after the other are one
// text; behind a whole member, what does not begin as one (gzip's two
// magic bytes, or the first of them as the last byte of the file) is
// ignored.
struct Whole {
  std::vector<std::uint8_t> text;
  bool faulted = false;
  bool tooLong = false;
  std::size_t inputBeforeTooLong = 0;
};

Whole InflateWhole(const std::uint8_t* data, std::size_t size, std::size_t most) {
  Whole whole;
  whole.text.resize(most);
  std::size_t made = 0;
  std::size_t at = 0;
  for (bool first = true;; first = false) {
    if (!first &&
        (at == size || data[at] != 0x1f || (at + 1 < size && data[at + 1] != 0x8b)))
      break;
    z_stream stream{};
    if (inflateInit2(&stream, 15 + 16) != Z_OK) std::abort();
    stream.next_in = const_cast<Bytef*>(data + at);
    stream.avail_in = static_cast<uInt>(size - at);
    stream.next_out = whole.text.data() + made;
    stream.avail_out = static_cast<uInt>(most - made);
    const int result = inflate(&stream, Z_NO_FLUSH);
    made += stream.total_out;
    const std::size_t used = stream.total_in;
    inflateEnd(&stream);
    if (result == Z_STREAM_END) {
      at += used;
      continue;
    }
    if (made == most) {
      whole.tooLong = true;
      whole.inputBeforeTooLong = at + used;
    }
    whole.faulted = true;
    break;
  }
  whole.text.resize(made);
  return whole;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const bool sizeFirst = (data[0] & 1u) != 0;
  const std::size_t reads = (data[0] >> 1) & 15u;
  if (size < 1 + 3 * reads) return 0;
  const std::uint8_t* steps = data + 1;
  const std::uint8_t* file = steps + 3 * reads;
  std::size_t fileSize = size - 1 - 3 * reads;

  Whole whole = InflateWhole(file, fileSize, kMostText);
  if (whole.tooLong) {
    // The file stops where its text passed the limit; the last bits
    // consumed there may still make a little more text.
    fileSize = whole.inputBeforeTooLong;
    whole = InflateWhole(file, fileSize, kMostText + (std::size_t{1} << 20));
    if (whole.tooLong) return 0;
  }
  const std::vector<std::uint8_t>& text = whole.text;
  const std::uint64_t length = text.size();

  vamo::GzipText gz(vamo::FileOfBytes(std::vector<std::uint8_t>(file, file + fileSize)));
  const auto checkSize = [&] {
    const auto got = gz.Size();
    if (whole.faulted ? got.has_value() || gz.fault().empty() : got != length) std::abort();
  };
  if (sizeFirst) checkSize();

  static const std::size_t kLengths[] = {0, 1, 100, 4096, 40000, 70000, 300000, 1 << 20};
  std::vector<std::uint8_t> bytes;
  std::uint64_t position = 0;
  for (std::size_t i = 0; i < reads; ++i) {
    const std::uint8_t kind = steps[3 * i];
    const std::uint64_t how = steps[3 * i + 1] | std::uint64_t{steps[3 * i + 2]} << 8;
    const std::size_t count = kLengths[(kind >> 3) % 8];
    std::uint64_t offset = 0;
    switch (kind % 5) {
      case 0:  // on from the last read
        offset = position + how % 2 * how;
        break;
      case 1:  // back a little, up to twice what is kept for it
        offset = position - std::min<std::uint64_t>(position, how * 2);
        break;
      case 2:  // anywhere, back far as well
        offset = length * how >> 16;
        break;
      case 3:  // about the end
        offset = length + how % 64 - std::min<std::uint64_t>(length, 32);
        break;
      default:
        checkSize();
        continue;
    }
    const bool faultedBefore = !gz.fault().empty();
    bytes.assign(count, 0xAA);
    const auto got = gz.ReadAt(offset, bytes);
    position = offset + (got ? *got : 0);
    if (!got) {
      if (gz.fault().empty()) std::abort();
      // Only a file inflate cannot read whole fails, and only once it has
      // failed or the read goes past where that inflate stopped.
      if (!whole.faulted || (!faultedBefore && offset + count <= length && count != 0)) std::abort();
      continue;
    }
    if (whole.faulted && count != 0 && offset + count > length) std::abort();
    const std::uint64_t want = offset >= length ? 0 : std::min<std::uint64_t>(count, length - offset);
    if (*got != want) std::abort();
    if (want != 0 && std::memcmp(bytes.data(), text.data() + offset, want) != 0) std::abort();
  }
  checkSize();
  if (!whole.faulted && !gz.fault().empty()) std::abort();
  return 0;
}
