#pragma once
// The counters of the history files are 16 and 32 bits wide and wrap around
// like the originals did; the sums are done unsigned so that wrapping is
// defined instead of undefined signed overflow.

#include <cstdint>

namespace vamo {

inline std::int16_t WrappingSum(std::int16_t a, std::int16_t b) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(
      static_cast<std::uint16_t>(a) + static_cast<std::uint16_t>(b)));
}

inline std::int32_t WrappingSum(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) +
                                   static_cast<std::uint32_t>(b));
}

}  // namespace vamo
