/*
 * Gathers lines in a buffer, passes them on to a ReplacingFile in blocks, and commits that file at
 * Close. Once failed_ is set, by the constructor or by Fail, later lines are dropped and no commit
 * follows, so the error is said only once.
 */
#include "reports/report_file.h"

namespace vamo {
namespace {

constexpr std::size_t kFlushBytes = 1 << 16;

}  // namespace

ReportFile::ReportFile(FileSystem& files, Console& console, const KeptFiles& kept,
                       std::string path)
    : console_(console), path_(std::move(path)) {
  // A name without a file name (-F with nothing behind, a directory's
  // name) is said as the system would say it, before any file is made.
  if (path_.empty() || path_.back() == '/' || path_.back() == '\\') {
    failed_ = true;
    WriteErrorLine(console_, path_.empty() ? "Can't create \"\": No such file or directory"
                                           : "Can't create " + path_ + ": Is a directory");
    return;
  }
  if (const auto keptFile = KeptFileConflict(files, kept, path_)) {
    failed_ = true;
    WriteErrorLine(console_, KeptFileRefusal(path_, *keptFile));
    return;
  }
  file_ = std::make_unique<ReplacingFile>(files, path_);
  if (!file_->opened()) {
    failed_ = true;
    WriteErrorLine(console_, "Can't create " + path_ + ": " + file_->ErrorText());
  }
}

void ReportFile::Line(std::string_view text) {
  if (failed_) return;
  buffer_ += text;
  buffer_ += "\r\n";
  // Tested after the whole line is in: 65530 bytes and a line of 10 make 65542 with CR LF, written
  // as one block.
  if (buffer_.size() >= kFlushBytes) Flush();
}

void ReportFile::EmptyLines(int count) {
  for (int i = 0; i < count; ++i) Line("");
}

// Must come last and only once, since file_ is released here and both Flush and Commit work
// through it.
bool ReportFile::Close() {
  if (!failed_) Flush();
  // Asks failed_ again because Flush may just have set it; committing then would replace the
  // earlier file with a partial one.
  if (!failed_ && !file_->Commit()) Fail(file_->WriteFailureText());
  file_.reset();
  return !failed_;
}

void ReportFile::Flush() {
  if (failed_ || buffer_.empty()) return;
  if (!file_->Write(buffer_)) {
    Fail(file_->WriteFailureText());
    return;
  }
  buffer_.clear();
}

void ReportFile::Fail(std::string_view what) {
  failed_ = true;
  buffer_.clear();
  WriteErrorLine(console_, "Can't write " + path_ + ": " + std::string(what));
}

}  // namespace vamo
