#pragma once
// Finding where the last scan stopped when logrotate has renamed the log
// since: the mailer then writes a new log, and the old one is <log>.1, or
// <log>.2.gz after one more rotation (Debian's binkd: weekly, delaycompress,
// compress), and so on. The resume point tells its file by the bytes at its
// start and before the point; the file it fits and every newer one are what
// the scan has not finished. A point too near the start of its file to tell
// it apart names the whole file before it instead (FindRotatedAfter).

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

// The file logrotate made of the log just before the first file a scan
// reads, opened as the scan begins: a resume point written at the start of
// that first file names it (TellsItsLogApart), and a rotation while the
// scan runs renames or compresses it, while the open file stays the same.
struct EarlierFile {
  bool known = false;  // false: not looked for, or it could not be read
  // Its text (a compressed one inflated as it is read); null but known:
  // there was none.
  std::unique_ptr<RandomAccessFile> file;
};

// The whole of the earlier file, as a resume point keeps it; kNotKept when
// it is not known or cannot be read to its end.
[[nodiscard]] EarlierLogCheck CheckOfEarlier(EarlierFile& earlier);

// The rotated files a scan reads before the log.
struct RotatedRest {
  // Oldest first, compressed ones as their text: the file a resume point
  // fits and every newer one (empty when none fits), or for a first scan
  // every one kept.
  std::vector<std::unique_ptr<RandomAccessFile>> files;
  std::vector<RotatedLog> logs;  // their names, the same order
  // A line for the sysop when a file could not be read: it may have held
  // lines that are not read now.
  std::string word;
  // The file before the first of files (before the log when files is
  // empty).
  EarlierFile earlier;
};

// The rotated files of the log at logPath from the one the check fits on.
[[nodiscard]] RotatedRest FindRotatedRest(FileSystem& files, const std::string& logPath,
                                          const LogCheck& check);

// For a point that does not tell its log apart: the rotated files after the
// earlier one it names, oldest first, those that hold no byte left out; the
// earlier file itself, found whole, in earlier.file. Files are deleted
// oldest first, so when the earlier file is no longer there (or there was
// none), every file kept is the point's log or newer. A file that cannot
// be read is said, and the rest begins after it.
[[nodiscard]] RotatedRest FindRotatedAfter(FileSystem& files, const std::string& logPath,
                                           const EarlierLogCheck& earlier);

// The newest rotated file of the log at logPath that holds a byte and is
// not the file skip (the log itself, renamed a moment ago).
[[nodiscard]] EarlierFile EarlierThanLog(FileSystem& files, const std::string& logPath,
                                         std::optional<FileIdentity> skip);

// Every rotated file of the log at logPath, for a scan that has no history
// yet and takes all of the log that is still kept (those without a byte
// left out). A file that cannot be read is said, and the files older than
// it are left out too: the scan begins with the next newer one, in the
// order the lines were written.
[[nodiscard]] RotatedRest AllRotated(FileSystem& files, const std::string& logPath);

// The word for the sysop when logrotate names its copies of the log by
// date (dateext: <log>-20270103, also .gz): the scan reads only numbered
// copies, so the lines the last scan did not take from a dated one are not
// read. Empty when the log's directory holds no such copy.
[[nodiscard]] std::string DatedCopiesWord(FileSystem& files, const std::string& logPath);

}  // namespace vamo
