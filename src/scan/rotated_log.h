#pragma once
// Finding where the last scan stopped when logrotate has renamed the log
// since: the mailer then writes a new log, and the old one is <log>.1, or
// <log>.2.gz after one more rotation (Debian's binkd: weekly, delaycompress,
// compress), and so on. The resume point tells its file by the bytes at its
// start and before the point; the file it fits and every newer one are what
// the scan has not finished.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "history/resume_point.h"
#include "platform/file_system.h"

namespace vamo {

// A file logrotate made of the log.
struct RotatedLog {
  std::string path;
  bool compressed = false;

  friend bool operator==(const RotatedLog&, const RotatedLog&) = default;
};

// The files logrotate made of the log at logPath, newest first: <log>.1,
// <log>.2, ... each also as <log>.N.gz, up to the first number that has
// neither.
[[nodiscard]] std::vector<RotatedLog> RotatedLogsOf(FileSystem& files, const std::string& logPath);

// The rotated files a resume point's log went into.
struct RotatedRest {
  // The file the point fits, then every newer rotated file, oldest first;
  // compressed ones uncompressed. Empty when none fits.
  std::vector<std::unique_ptr<RandomAccessFile>> files;
  std::vector<RotatedLog> logs;  // their names, the same order
  // A line for the sysop when a compressed file could not be read and
  // nothing fitted: it may have held the lines after the point.
  std::string word;
};

// Of uncompressed logs no more than this many bytes are kept in memory.
inline constexpr std::uint64_t kMaxUncompressedLog = std::uint64_t{256} << 20;

// The rotated files of the log at logPath from the one the check fits on.
[[nodiscard]] RotatedRest FindRotatedRest(FileSystem& files, const std::string& logPath,
                                          const LogCheck& check,
                                          std::uint64_t maxUncompressed = kMaxUncompressedLog);

}  // namespace vamo
