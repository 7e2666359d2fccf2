#include "platform/replacing_file.h"

#include <random>

namespace vamo {
namespace {

// Tries with new names as long as they are taken: an earlier run killed
// half-way may have left its temporary, and two runs may write one report.
constexpr int kNameTries = 16;

std::string RandomSuffix() {
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device source;
  std::uniform_int_distribution<std::size_t> pick(0, sizeof kLetters - 2);
  std::string suffix = ".";
  for (int i = 0; i < 6; ++i) suffix += kLetters[pick(source)];
  return suffix + ".tmp";
}

}  // namespace

ReplacingFile::ReplacingFile(FileSystem& files, std::string target,
                             std::string temporaryName)
    : files_(files), target_(std::move(target)) {
  if (const auto facts = files_.Examine(target_); facts && !facts->regular) {
    error_ = FileError::kNotPlainFile;
    return;
  }
  const bool named = !temporaryName.empty();
  for (int attempt = 0; attempt < (named ? 1 : kNameTries); ++attempt) {
    temporary_ = named ? temporaryName : target_ + RandomSuffix();
    OpenResult created = files_.Open(temporary_, OpenMode::kCreateNew);
    error_ = created.error;
    reason_ = created.reason;
    if (created.file) {
      file_ = std::move(created.file);
      return;
    }
    if (error_ != FileError::kExists) return;
  }
}

ReplacingFile::~ReplacingFile() { Discard(); }

bool ReplacingFile::Write(std::span<const std::uint8_t> bytes) {
  if (!file_) return false;
  if (!file_->WriteAt(written_, bytes)) {
    error_ = FileError::kOther;
    reason_ = file_->FailureReason();
    Discard();
    return false;
  }
  written_ += bytes.size();
  return true;
}

bool ReplacingFile::Write(std::string_view text) {
  return Write(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

bool ReplacingFile::Commit() {
  if (!file_) return false;
  const std::optional<FileFacts> old = files_.Examine(target_);
  const bool keepAccess = old && old->regular && !old->link;
  if ((keepAccess && !file_->TakeAccessOf(*old)) || !file_->Sync()) {
    error_ = FileError::kOther;
    reason_ = file_->FailureReason();
    Discard();
    return false;
  }
  file_.reset();
  if (!files_.Rename(temporary_, target_)) {
    error_ = FileError::kAccessDenied;
    (void)files_.Delete(temporary_);
    return false;
  }
  // Until the directory is on the disk a power loss can give the target
  // back its previous file: only then is the new one written.
  if (!files_.SyncDirectoryOf(target_)) {
    error_ = FileError::kOther;
    return false;
  }
  return true;
}

void ReplacingFile::Discard() {
  if (!file_) return;
  file_.reset();
  (void)files_.Delete(temporary_);
}

}  // namespace vamo
