#pragma once
// Output that replaces a file in one step: reports, bulletins, exports, a
// converted day file. Every writer of such a file uses this, after asking
// KeptFileConflict (history/kept_files.h) whether the target may be written
// at all.
//
// The bytes go to a temporary file beside the target, created new (never
// through a link someone put in its place), are synced, and the temporary is
// renamed over the target only once all of them are down; the directory is
// synced after the rename, so a file said to be written stays so through a
// power loss. Until the rename the target is untouched: a failed write, a
// failed sync or a writer that gives up (destroyed without Commit) leaves
// the previous file whole and removes the temporary.
//
// A link standing at the target's name is replaced by the new file, never
// followed, so a link planted where a report goes cannot carry the report
// onto another file. The new file keeps the permission bits, and where the
// system allows the owner and group, of the regular file it replaces.
//
//   ReplacingFile out(files, "ALLNODES.REP");
//   if (!out.opened()) { say out.error(); }
//   ok = out.Write(text) && ... && out.Commit();

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "platform/file_system.h"

namespace vamo {

class ReplacingFile {
 public:
  // Creates the temporary beside target: temporaryName when one is given
  // (it must not exist yet: kExists otherwise), else a new name of the form
  // "<target>.<six letters>.tmp". A target that exists but is no regular
  // file (a directory, a FIFO, a device such as /dev/stdout) is refused with
  // kNotPlainFile: it cannot be replaced by a file.
  ReplacingFile(FileSystem& files, std::string target, std::string temporaryName = {});
  ~ReplacingFile();
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;

  bool opened() const { return file_ != nullptr; }
  // Why the temporary could not be made, or why Commit failed: kAccessDenied
  // when the target could not be replaced, kOther when the bytes could not
  // be put on the disk.
  FileError error() const { return error_; }
  // The same in words for a message.
  std::string ErrorText() const { return FileErrorText(error_, reason_); }
  // Why Write or Commit failed in the system's words, or "write error"
  // where it gave none.
  std::string WriteFailureText() const { return reason_.empty() ? "write error" : reason_; }
  const std::string& target() const { return target_; }
  const std::string& temporaryName() const { return temporary_; }

  // Appends the bytes. False (and the temporary removed) when they could not
  // be written; every later call then fails too.
  [[nodiscard]] bool Write(std::span<const std::uint8_t> bytes);
  [[nodiscard]] bool Write(std::string_view text);

  // Syncs the temporary, renames it over the target and syncs the
  // directory. False when any of that failed: the target is then as it was
  // and the temporary is gone - or, when only the last sync failed, the
  // target is the new file but a power loss may still undo that.
  [[nodiscard]] bool Commit();

  // Gives up: the temporary is removed, the target stays as it was.
  void Discard();

 private:
  FileSystem& files_;
  std::string target_;
  std::string temporary_;
  std::unique_ptr<RandomAccessFile> file_;
  std::uint64_t written_ = 0;
  FileError error_ = FileError::kNone;
  std::string reason_;  // the system's words for error_, when it gave them
};

}  // namespace vamo
