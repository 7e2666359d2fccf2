#pragma once
// Reading the run of decimal digits a text begins with. A year's log has
// millions of numbers (rates, sizes, addresses): a digit at a time costs
// about ten instructions, so up to eight digits are tested and added up at
// once, as one 64-bit word.

#include <bit>
#include <cstdint>
#include <cstring>

namespace vamo {

namespace leading_digits_detail {

inline constexpr std::uint64_t kEach(std::uint8_t byte) {
  return std::uint64_t{byte} * 0x0101010101010101u;
}

// The digits at p one at a time, at most limit of them.
inline int TakeSlowly(const char* p, const char* end, int limit, std::uint32_t& value) {
  int count = 0;
  value = 0;
  while (count < limit && p + count < end && static_cast<unsigned char>(p[count] - '0') < 10) {
    value = value * 10 + static_cast<std::uint32_t>(p[count] - '0');
    ++count;
  }
  return count;
}

}  // namespace leading_digits_detail

// How many decimal digits [p, end) begins with, at most nine (so that the
// value, set to theirs, cannot overflow): 0 when it begins with none.
inline int LeadingDigits(const char* p, const char* end, std::uint32_t& value) {
  using leading_digits_detail::kEach;
  constexpr int kMost = 9;
  // Only the text's own bytes are read: a short rest goes digit by digit.
  if constexpr (std::endian::native != std::endian::little) {
    return leading_digits_detail::TakeSlowly(p, end, kMost, value);
  } else {
    if (end - p < 8) return leading_digits_detail::TakeSlowly(p, end, kMost, value);
    std::uint64_t text = 0;
    std::memcpy(&text, p, 8);
    // A digit is 0x30-0x39: high nibble 3, and still 3 when 6 is added. A
    // byte that is no digit may carry into the byte after it, but the first
    // byte that is none is found all the same.
    const std::uint64_t highNibbles = kEach(0xF0);
    const std::uint64_t notDigit = ((text & highNibbles) ^ kEach(0x30)) |
                                   (((text + kEach(0x06)) & highNibbles) ^ kEach(0x30));
    if (notDigit == 0) return leading_digits_detail::TakeSlowly(p, end, kMost, value);
    const int count = std::countr_zero(notDigit) / 8;
    if (count == 0) {
      value = 0;
      return 0;
    }
    // The digits' values, moved to the top bytes (the bytes below are then
    // leading zeros), and added up pairwise: two digits, four, eight.
    const int unused = 8 * (8 - count);
    std::uint64_t digits = ((text << unused) - (kEach(0x30) << unused));
    digits = digits * 10 + (digits >> 8);
    digits = (((digits & 0x000000FF000000FFu) * (100 + (std::uint64_t{1000000} << 32))) +
              (((digits >> 16) & 0x000000FF000000FFu) * (1 + (std::uint64_t{10000} << 32)))) >>
             32;
    value = static_cast<std::uint32_t>(digits);
    return count;
  }
}

}  // namespace vamo
