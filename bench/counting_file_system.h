#pragma once
// What the screen benchmarks share: the real file system counting the reads
// of the files it opens (a screen must read only what it shows), and a key
// source that answers the given keys, then Esc.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/posix_file_system.h"
#include "textui/key_input.h"

namespace vamo::bench {

class CountingFile : public RandomAccessFile {
 public:
  CountingFile(std::unique_ptr<RandomAccessFile> file, long& reads)
      : file_(std::move(file)), reads_(reads) {}
  std::optional<std::uint64_t> Size() override { return file_->Size(); }
  std::optional<std::size_t> ReadAt(std::uint64_t offset, std::span<std::uint8_t> bytes) override {
    ++reads_;
    return file_->ReadAt(offset, bytes);
  }
  bool WriteAt(std::uint64_t offset, std::span<const std::uint8_t> bytes) override {
    return file_->WriteAt(offset, bytes);
  }
  std::optional<PackedDateTime> Stamp() override { return file_->Stamp(); }
  bool SetStamp(PackedDateTime stamp) override { return file_->SetStamp(stamp); }

 private:
  std::unique_ptr<RandomAccessFile> file_;
  long& reads_;
};

class CountingFileSystem : public PosixFileSystem {
 public:
  OpenResult Open(const std::string& path, OpenMode mode) override {
    OpenResult result = PosixFileSystem::Open(path, mode);
    if (result.file) result.file = std::make_unique<CountingFile>(std::move(result.file), reads);
    return result;
  }
  long reads = 0;
};

class Keys : public KeyInput {
 public:
  explicit Keys(std::vector<KeyPress> keys) : keys_(std::move(keys)) {}
  KeyPress ReadKey(const CellScreen&) override {
    return next_ < keys_.size() ? keys_[next_++] : kEscKey;
  }

 private:
  std::vector<KeyPress> keys_;
  std::size_t next_ = 0;
};

}  // namespace vamo::bench
