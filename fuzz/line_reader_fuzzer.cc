// The real file line reader over a temporary file of arbitrary bytes, with
// a kept length from the input: it must hand out exactly the lines a plain
// split gives (LF ends a line, a CR before it is dropped, a line is cut to
// the kept length, the last line without LF is unterminated), each with the
// offset where the next line starts; and positioned at any of those
// offsets it must go on with the lines from there. The reader of rotated
// logs, through the file's offsets, must give the same lines.
//
// Input: one byte choosing the kept length, then the file's bytes. A long
// run of one byte stands for the long lines that cross the read buffer.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/posix_file_system.h"
#include "scan/log_chain.h"

namespace {

struct Line {
  vamo::LineStatus status;
  std::string text;
  std::uint64_t next;  // offset after the line
  bool operator==(const Line&) const = default;
};

std::vector<Line> PlainSplit(const std::string& bytes, std::size_t maxLength) {
  std::vector<Line> lines;
  std::size_t start = 0;
  while (start < bytes.size()) {
    const std::size_t newline = bytes.find('\n', start);
    const bool terminated = newline != std::string::npos;
    std::string text = bytes.substr(start, (terminated ? newline : bytes.size()) - start);
    if (text.size() <= maxLength + 1 && !text.empty() && text.back() == '\r') text.pop_back();
    if (text.size() > maxLength) text.resize(maxLength);
    start = terminated ? newline + 1 : bytes.size();
    lines.push_back(
        {terminated ? vamo::LineStatus::kLine : vamo::LineStatus::kUnterminated, text, start});
  }
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  static const std::size_t kLengths[] = {0, 1, 2, 17, 255, 1000, 4096};
  const std::size_t maxLength = kLengths[data[0] % 7];
  std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  // Stretch the input past the 64 KiB buffer now and then.
  if (data[0] >= 128 && !bytes.empty())
    bytes.insert(bytes.size() / 2, 70000 + data[0], bytes[bytes.size() / 2]);

  static const std::string path = [] {
    char pattern[] = "/tmp/vamo-line-fuzz-XXXXXX";
    const int fd = ::mkstemp(pattern);
    if (fd < 0) std::abort();
    ::close(fd);
    return std::string(pattern);
  }();
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (out == nullptr) std::abort();
  if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size())
    std::abort();
  std::fclose(out);

  vamo::PosixFileSystem files;
  const auto readAll = [&](vamo::LineReader& reader) {
    std::vector<Line> lines;
    std::string line;
    for (;;) {
      const vamo::LineStatus status = reader.ReadLine(line, maxLength);
      if (status == vamo::LineStatus::kEnd) break;
      lines.push_back({status, line, reader.Offset()});
      if (lines.size() > bytes.size() + 1) std::abort();  // must end
    }
    return lines;
  };
  auto reader = files.OpenText(path);
  if (!reader) std::abort();
  const std::vector<Line> expected = PlainSplit(bytes, maxLength);
  if (readAll(*reader) != expected) std::abort();

  // The reader through a file's offsets, which reads rotated logs, gives
  // the same lines.
  const auto file = files.Open(path, vamo::OpenMode::kRead).file;
  if (!file) std::abort();
  if (readAll(*vamo::LinesOf(*file)) != expected) std::abort();

  // Positioned after one of the lines, it reads the rest.
  if (!expected.empty()) {
    const std::size_t after = data[0] % expected.size();
    auto again = files.OpenText(path);
    if (!again->Seek(expected[after].next)) std::abort();
    if (readAll(*again) !=
        std::vector<Line>(expected.begin() + static_cast<std::ptrdiff_t>(after) + 1,
                          expected.end()))
      std::abort();
    if (again->Seek(bytes.size() + 1)) std::abort();
  }
  return 0;
}
