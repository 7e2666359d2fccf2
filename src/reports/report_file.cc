#include "reports/report_file.h"

#include <span>

namespace vamo {
namespace {

constexpr std::size_t kFlushBytes = 1 << 16;

}  // namespace

std::string_view FileErrorText(FileError error) {
  switch (error) {
    case FileError::kNotFound:
    case FileError::kPathNotFound:
      return "No such file or directory";
    case FileError::kAccessDenied:
      return "Permission denied";
    case FileError::kNone:
    case FileError::kNotPlainFile:
    case FileError::kExists:
    case FileError::kOther:
      break;
  }
  return "cannot be opened";
}

ReportFile::ReportFile(FileSystem& files, Console& console, std::string path)
    : console_(console), path_(std::move(path)) {
  OpenResult opened = files.Open(path_, OpenMode::kCreateReplace);
  if (!opened.file) {
    failed_ = true;
    WriteErrorLine(console_, "Can't create " + path_ + ": " +
                            std::string(FileErrorText(opened.error)));
    return;
  }
  file_ = std::move(opened.file);
}

void ReportFile::Line(std::string_view text) {
  if (failed_) return;
  buffer_ += text;
  buffer_ += "\r\n";
  if (buffer_.size() >= kFlushBytes) Flush();
}

void ReportFile::EmptyLines(int count) {
  for (int i = 0; i < count; ++i) Line("");
}

bool ReportFile::Close() {
  if (!failed_) Flush();
  file_.reset();
  return !failed_;
}

void ReportFile::Flush() {
  if (failed_ || buffer_.empty()) return;
  const std::span<const std::uint8_t> bytes(
      reinterpret_cast<const std::uint8_t*>(buffer_.data()), buffer_.size());
  if (!file_->WriteAt(written_, bytes)) {
    Fail("write error");
    return;
  }
  written_ += buffer_.size();
  buffer_.clear();
}

void ReportFile::Fail(std::string_view what) {
  failed_ = true;
  buffer_.clear();
  WriteErrorLine(console_, "Can't write " + path_ + ": " + std::string(what));
}

}  // namespace vamo
