/*
 * Lets reads through untouched and checks the lock before changes: Open wraps each file it opens
 * in a GuardedFile, whose writing calls ask the guard's StillHeld first. The files of one guard
 * share its lost_ flag, so a loss noticed through one refuses the changes of them all. A
 * GuardedFile keeps a reference to its guard, which must therefore outlive it.
 */
#include "history/lock_guarded_files.h"

namespace vamo {
namespace {

// A file opened through the guard: its changes are checked the same way.
class GuardedFile : public RandomAccessFile {
 public:
  GuardedFile(std::unique_ptr<RandomAccessFile> file, LockGuardedFiles& guard)
      : file_(std::move(file)), guard_(guard) {}

  std::optional<std::uint64_t> Size() override { return file_->Size(); }
  std::optional<std::size_t> ReadAt(std::uint64_t offset, std::span<std::uint8_t> bytes) override {
    return file_->ReadAt(offset, bytes);
  }
  bool WriteAt(std::uint64_t offset, std::span<const std::uint8_t> bytes) override {
    return guard_.StillHeld() && file_->WriteAt(offset, bytes);
  }
  std::optional<PackedDateTime> Stamp() override { return file_->Stamp(); }
  bool SetStamp(PackedDateTime stamp) override {
    return guard_.StillHeld() && file_->SetStamp(stamp);
  }
  std::optional<FileTime> ModifiedAt() override { return file_->ModifiedAt(); }
  bool SetModifiedAt(FileTime time) override {
    return guard_.StillHeld() && file_->SetModifiedAt(time);
  }
  std::optional<FileIdentity> Identity() override { return file_->Identity(); }
  bool Truncate(std::uint64_t size) override { return guard_.StillHeld() && file_->Truncate(size); }
  bool Sync() override { return file_->Sync(); }
  void StartWriteBack() override { file_->StartWriteBack(); }
  bool TakeAccessOf(const FileFacts& like) override {
    return guard_.StillHeld() && file_->TakeAccessOf(like);
  }
  // A refused change never reached file_, whose own reason would then tell of something else.
  std::string FailureReason() const override {
    return guard_.lost() ? "the history's lock was lost" : file_->FailureReason();
  }

 private:
  std::unique_ptr<RandomAccessFile> file_;
  LockGuardedFiles& guard_;
};

bool Creates(OpenMode mode) {
  return mode == OpenMode::kReadWriteCreate || mode == OpenMode::kCreateReplace ||
         mode == OpenMode::kCreateNew;
}

}  // namespace

bool LockGuardedFiles::StillHeld() {
  // Once lost, the lock is not asked again: nothing sets lost_ back.
  if (!lost_ && !lock_.StillAtItsPath()) lost_ = true;
  return !lost_;
}

OpenResult LockGuardedFiles::Open(const std::string& path, OpenMode mode) {
  // These modes change things in the opening itself, before a GuardedFile could check; with the
  // others the check waits for the first change.
  if (Creates(mode) && !StillHeld()) {
    OpenResult refused;
    refused.error = FileError::kOther;
    refused.reason = "the history's lock was lost";
    return refused;
  }
  OpenResult opened = files_.Open(path, mode);
  if (opened.file) opened.file = std::make_unique<GuardedFile>(std::move(opened.file), *this);
  return opened;
}

}  // namespace vamo
