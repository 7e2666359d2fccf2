/*
 * Keeps the tail of a file in memory: held_ covers the bytes from start_ to size_, and what lies
 * before start_ stays in the file. Reads, writes and cuts first learn the size through Sized, then
 * move start_ back with HoldFrom when they reach before it. Flush writes the tail in one go and
 * empties it.
 */
#include "platform/write_behind_file.h"

#include <algorithm>
#include <cstring>

namespace vamo {

bool WriteBehindFile::Sized() {
  if (sized_) return true;
  const auto size = file_->Size();
  if (!size) return false;
  fileSize_ = size_ = start_ = *size;
  sized_ = true;
  return true;
}

bool WriteBehindFile::HoldFrom(std::uint64_t offset) {
  std::vector<std::uint8_t> front(static_cast<std::size_t>(start_ - offset));
  const auto got = file_->ReadAt(offset, front);
  // A short read counts as a failure too. held_ and start_ change only after this test, so a
  // failed call leaves them matching each other.
  if (!got || *got != front.size()) return false;
  held_.insert(held_.begin(), front.begin(), front.end());
  start_ = offset;
  return true;
}

bool WriteBehindFile::Flush() {
  if (!changed_) return true;
  if (!held_.empty() && !file_->WriteAt(start_, held_)) return false;
  // Needed when a cut was followed by less than it removed: 100 bytes cut to 60, then 10 written,
  // give size_ 70, and the file's last 30 old bytes must go.
  if (fileSize_ > size_ && !file_->Truncate(size_)) return false;
  fileSize_ = start_ = size_;
  held_.clear();
  changed_ = false;
  return true;
}

std::optional<std::uint64_t> WriteBehindFile::Size() {
  if (!Sized()) return std::nullopt;
  return size_;
}

std::optional<std::size_t> WriteBehindFile::ReadAt(std::uint64_t offset,
                                                   std::span<std::uint8_t> bytes) {
  if (!Sized()) return std::nullopt;
  if (offset >= size_) return 0;
  const auto count = static_cast<std::size_t>(std::min<std::uint64_t>(bytes.size(), size_ - offset));
  // With start_ 100 and size_ 120, a read of 30 at 90 crosses start_, so bytes 90 to 99 are held
  // first and one copy serves it all.
  if (offset + count <= start_) return file_->ReadAt(offset, bytes.first(count));
  if (offset < start_ && !HoldFrom(offset)) return std::nullopt;
  if (count != 0) std::memcpy(bytes.data(), held_.data() + (offset - start_), count);
  return count;
}

bool WriteBehindFile::WriteAt(std::uint64_t offset, std::span<const std::uint8_t> bytes) {
  if (!Sized()) return false;
  if (offset < start_ && !HoldFrom(offset)) return false;
  const std::uint64_t end = std::max(size_, offset + bytes.size());
  // Bytes between the old end and the write read as zeros, as in the file.
  held_.resize(static_cast<std::size_t>(end - start_));
  if (!bytes.empty()) std::memcpy(held_.data() + (offset - start_), bytes.data(), bytes.size());
  size_ = end;
  changed_ = true;
  return true;
}

bool WriteBehindFile::Truncate(std::uint64_t size) {
  if (!Sized()) return false;
  if (size < start_ && !HoldFrom(size)) return false;
  held_.resize(static_cast<std::size_t>(size - start_));
  size_ = size;
  changed_ = true;
  return true;
}

}  // namespace vamo
