#pragma once
// A report or bulletin file: code page 437 text, lines ended by CR LF,
// created new or replacing an earlier file. Written a block at a time, so
// a report of a million calls does not sit in memory whole.
//
// A file that cannot be created or written is said in one line naming the
// file and the reason; a cron job must not take a missing report for a
// written one.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/console.h"
#include "platform/file_system.h"

namespace vamo {

class ReportFile {
 public:
  // Creates the file (replacing an old one). When that fails, the line
  // "Can't create <path>: <reason>" goes to the console and every later
  // call does nothing.
  ReportFile(FileSystem& files, Console& console, std::string path);
  ReportFile(const ReportFile&) = delete;
  ReportFile& operator=(const ReportFile&) = delete;

  // The text and a line end.
  void Line(std::string_view text);
  void EmptyLines(int count);

  // Writes what is left. True when the whole file was written; otherwise
  // the failure has been said on the console.
  [[nodiscard]] bool Close();

  bool created() const { return file_ != nullptr; }

 private:
  void Flush();
  void Fail(std::string_view what);

  Console& console_;
  std::string path_;
  std::unique_ptr<RandomAccessFile> file_;
  std::string buffer_;
  std::uint64_t written_ = 0;
  bool failed_ = false;
};

// The reason text of a file error, as a user reads it.
std::string_view FileErrorText(FileError error);

}  // namespace vamo
