#pragma once
// Little-endian fields written one after the other and read back the same
// way, for the small state files kept beside the history. A reader that
// runs past the end fails and stays failed, so a cut-off file is noticed by
// one test at the end. A 64-bit FNV-1a sum over the bytes tells a whole file
// from a damaged one.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vamo {

inline constexpr std::uint64_t kFnvStart = 0xcbf29ce484222325ull;

inline std::uint64_t Fnv1a(std::span<const std::uint8_t> bytes,
                           std::uint64_t sum = kFnvStart) {
  for (const std::uint8_t byte : bytes) {
    sum ^= byte;
    sum *= 0x100000001b3ull;
  }
  return sum;
}

// True when the last eight bytes hold the sum of the rest.
inline bool SumHolds(std::span<const std::uint8_t> sealed) {
  if (sealed.size() < 8) return false;
  const auto body = sealed.first(sealed.size() - 8);
  std::uint64_t sum = 0;
  for (int i = 0; i < 8; ++i)
    sum |= static_cast<std::uint64_t>(sealed[body.size() + static_cast<std::size_t>(i)]) << (8 * i);
  return sum == Fnv1a(body);
}

class FieldWriter {
 public:
  void U8(std::uint8_t value) { bytes_.push_back(value); }
  void U16(std::uint16_t value) { Unsigned(value, 2); }
  void U32(std::uint32_t value) { Unsigned(value, 4); }
  void U64(std::uint64_t value) { Unsigned(value, 8); }
  void Bytes(std::span<const std::uint8_t> bytes) {
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
  }
  // A length (32 bits) and the bytes.
  void Counted(std::span<const std::uint8_t> bytes) {
    U32(static_cast<std::uint32_t>(bytes.size()));
    Bytes(bytes);
  }
  void Text(std::string_view text) {
    Counted(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
  }
  // The characters of a file's tag, without a length.
  void Tag(std::string_view tag) {
    Bytes(std::span(reinterpret_cast<const std::uint8_t*>(tag.data()), tag.size()));
  }
  // The sum of everything written so far, as the last field.
  std::vector<std::uint8_t> Sealed() {
    U64(Fnv1a(bytes_));
    return std::move(bytes_);
  }

 private:
  void Unsigned(std::uint64_t value, int width) {
    for (int i = 0; i < width; ++i) bytes_.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
  }
  std::vector<std::uint8_t> bytes_;
};

class FieldReader {
 public:
  // Accepts the bytes only when their last eight hold the sum of the rest.
  explicit FieldReader(std::span<const std::uint8_t> sealed) {
    failed_ = !SumHolds(sealed);
    if (!failed_) bytes_ = sealed.first(sealed.size() - 8);
  }

  std::uint8_t U8() { return static_cast<std::uint8_t>(Unsigned(1)); }
  std::uint16_t U16() { return static_cast<std::uint16_t>(Unsigned(2)); }
  std::uint32_t U32() { return static_cast<std::uint32_t>(Unsigned(4)); }
  std::uint64_t U64() { return Unsigned(8); }
  std::vector<std::uint8_t> Counted(std::size_t maxLength) {
    const std::uint32_t length = U32();
    if (failed_ || length > maxLength || length > bytes_.size() - at_) {
      failed_ = true;
      return {};
    }
    std::vector<std::uint8_t> out(bytes_.begin() + static_cast<std::ptrdiff_t>(at_),
                                  bytes_.begin() + static_cast<std::ptrdiff_t>(at_ + length));
    at_ += length;
    return out;
  }
  std::string Text(std::size_t maxLength) {
    const auto bytes = Counted(maxLength);
    return std::string(bytes.begin(), bytes.end());
  }

  // True when the next bytes are the tag's characters.
  bool Tag(std::string_view tag) {
    for (const char c : tag)
      if (U8() != static_cast<std::uint8_t>(c)) return false;
    return true;
  }

  // True when the sum was right, every field was there and nothing is left.
  bool Whole() const { return !failed_ && at_ == bytes_.size(); }

 private:
  std::uint64_t Unsigned(int width) {
    if (failed_ || bytes_.size() - at_ < static_cast<std::size_t>(width)) {
      failed_ = true;
      return 0;
    }
    std::uint64_t value = 0;
    for (int i = 0; i < width; ++i)
      value |= static_cast<std::uint64_t>(bytes_[at_ + static_cast<std::size_t>(i)]) << (8 * i);
    at_ += static_cast<std::size_t>(width);
    return value;
  }

  std::span<const std::uint8_t> bytes_;
  std::size_t at_ = 0;
  bool failed_ = false;
};

}  // namespace vamo
