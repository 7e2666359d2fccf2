#pragma once
// Little-endian fields inside a byte buffer. Every on-disk record is built and
// parsed through these, never by copying a struct, so the layout does not
// depend on the compiler's padding or the host's byte order.

#include <cstddef>
#include <cstdint>
#include <span>

namespace vamo {

inline std::uint16_t LoadU16(std::span<const std::uint8_t> bytes,
                             std::size_t offset) {
  return static_cast<std::uint16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}

inline std::uint32_t LoadU32(std::span<const std::uint8_t> bytes,
                             std::size_t offset) {
  return static_cast<std::uint32_t>(bytes[offset]) |
         static_cast<std::uint32_t>(bytes[offset + 1]) << 8 |
         static_cast<std::uint32_t>(bytes[offset + 2]) << 16 |
         static_cast<std::uint32_t>(bytes[offset + 3]) << 24;
}

// Two's complement reinterpretation; well defined from C++20 on.
inline std::int16_t LoadI16(std::span<const std::uint8_t> bytes,
                            std::size_t offset) {
  return static_cast<std::int16_t>(LoadU16(bytes, offset));
}

inline std::int32_t LoadI32(std::span<const std::uint8_t> bytes,
                            std::size_t offset) {
  return static_cast<std::int32_t>(LoadU32(bytes, offset));
}

inline void StoreU16(std::span<std::uint8_t> bytes, std::size_t offset,
                     std::uint16_t value) {
  bytes[offset] = static_cast<std::uint8_t>(value);
  bytes[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}

inline void StoreU32(std::span<std::uint8_t> bytes, std::size_t offset,
                     std::uint32_t value) {
  for (std::size_t i = 0; i < 4; ++i)
    bytes[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

inline void StoreI16(std::span<std::uint8_t> bytes, std::size_t offset,
                     std::int16_t value) {
  StoreU16(bytes, offset, static_cast<std::uint16_t>(value));
}

inline void StoreI32(std::span<std::uint8_t> bytes, std::size_t offset,
                     std::int32_t value) {
  StoreU32(bytes, offset, static_cast<std::uint32_t>(value));
}

}  // namespace vamo
