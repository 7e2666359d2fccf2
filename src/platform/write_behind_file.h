#pragma once
// A file whose writes wait in memory until Flush, so that many small writes
// near its end (a day record at every day change of a year's log) reach the
// file as one. Reads see the writes held. Only what lies from the first
// byte written (or cut) onwards is held; the file before it is read where it
// is.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace vamo {

class WriteBehindFile : public RandomAccessFile {
 public:
  explicit WriteBehindFile(std::unique_ptr<RandomAccessFile> file) : file_(std::move(file)) {}

  // Puts the writes held into the file; false when it could not take them
  // (they stay held). What is not flushed is lost with this object: a run
  // that gives up its history's changes only lets it go.
  [[nodiscard]] bool Flush();

  std::optional<std::uint64_t> Size() override;
  std::optional<std::size_t> ReadAt(std::uint64_t offset, std::span<std::uint8_t> bytes) override;
  bool WriteAt(std::uint64_t offset, std::span<const std::uint8_t> bytes) override;
  bool Truncate(std::uint64_t size) override;
  // The file's time is set after the writes, which would change it.
  std::optional<PackedDateTime> Stamp() override { return file_->Stamp(); }
  bool SetStamp(PackedDateTime stamp) override { return Flush() && file_->SetStamp(stamp); }
  std::optional<FileTime> ModifiedAt() override { return file_->ModifiedAt(); }
  bool SetModifiedAt(FileTime time) override { return Flush() && file_->SetModifiedAt(time); }
  std::optional<FileIdentity> Identity() override { return file_->Identity(); }
  bool Sync() override { return Flush() && file_->Sync(); }
  void StartWriteBack() override { file_->StartWriteBack(); }
  bool TakeAccessOf(const FileFacts& like) override { return file_->TakeAccessOf(like); }
  std::string FailureReason() const override { return file_->FailureReason(); }

 private:
  // Learns the file's size at the first use; false when it cannot.
  bool Sized();
  // Holds the file from offset on (offset before start_): the bytes from
  // there to start_ are read in front of those held.
  bool HoldFrom(std::uint64_t offset);

  std::unique_ptr<RandomAccessFile> file_;
  bool sized_ = false;
  std::uint64_t fileSize_ = 0;  // of the file itself, as last flushed
  std::uint64_t size_ = 0;      // with the writes held
  std::uint64_t start_ = 0;     // of the bytes held; the file before it is as it was
  std::vector<std::uint8_t> held_;  // the bytes from start_ to size_
  bool changed_ = false;
};

}  // namespace vamo
