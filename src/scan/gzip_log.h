#pragma once
// A log that logrotate compressed (<log>.2.gz and older, gzip): uncompressed
// into memory and read through the same file interface as any other log, so
// a scan that has not run for weeks still finishes the log where it stopped.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace vamo {

struct Uncompressed {
  std::vector<std::uint8_t> bytes;
  bool whole = false;  // false: cut at the limit, or a fault
  std::string fault;   // why the file could not be read to its end, or empty
};

// The bytes of the gzip file, up to limit of them; several gzip members one
// after the other read as one text, as gzip -d reads them.
[[nodiscard]] Uncompressed UncompressGzip(RandomAccessFile& file, std::uint64_t limit);

// A file that is bytes in memory, read only: a compressed log uncompressed.
[[nodiscard]] std::unique_ptr<RandomAccessFile> FileOfBytes(std::vector<std::uint8_t> bytes);

}  // namespace vamo
