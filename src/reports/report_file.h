#pragma once
// A report or bulletin file: code page 437 text, lines ended by CR LF,
// created new or replacing an earlier file. Written a block at a time, so
// a report of a million calls does not sit in memory whole.
//
// The file is never one VAMO reads or keeps (history/kept_files.h), and it
// replaces the earlier one only once it is whole (platform/replacing_file.h):
// a report that fails half-way leaves the previous one.
//
// A file that cannot be created or written is said in one line naming the
// file and the reason; a cron job must not take a missing report for a
// written one.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "history/kept_files.h"
#include "platform/console.h"
#include "platform/file_system.h"
#include "platform/replacing_file.h"

namespace vamo {

class ReportFile {
 public:
  // Begins the file (to replace an old one at Close). When path is a kept
  // file or cannot be created, the line "Can't create <path>: <reason>"
  // goes to the console and every later call does nothing.
  ReportFile(FileSystem& files, Console& console, const KeptFiles& kept,
             std::string path);
  ReportFile(const ReportFile&) = delete;
  ReportFile& operator=(const ReportFile&) = delete;

  // The text and a line end.
  void Line(std::string_view text);
  void EmptyLines(int count);

  // Writes what is left and puts the file in place of the old one. True
  // when the whole file was written; otherwise the failure has been said on
  // the console and the old file is as it was.
  [[nodiscard]] bool Close();

  bool created() const { return file_ && file_->opened(); }

 private:
  void Flush();
  void Fail(std::string_view what);

  Console& console_;
  std::string path_;
  std::unique_ptr<ReplacingFile> file_;
  std::string buffer_;
  bool failed_ = false;
};

}  // namespace vamo
