#pragma once
// What a transfer line of the status log tells about one file: the rate
// from column 29 up to the " (", and the size between " (" and " bytes)",
// "... CPS: 1605 (12040 bytes)". Every line holding ")" is asked, so the
// usual line is read here, inline where it is asked; any other line is
// read by the rules (status_log_line.cc).

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>
#include <type_traits>

#include "base/leading_digits.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace vamo {

struct TransferFigures {
  std::uint16_t cps = 0;
  std::int32_t bytes = 0;
};

namespace transfer_detail {

// True when the line holds either byte: one pass for both.
inline bool HoldsEither(std::string_view line, char one, char other) {
  const char* const begin = line.data();
  const std::size_t size = line.size();
#ifdef __SSE2__
  if (size >= 16) {
    const __m128i first = _mm_set1_epi8(one);
    const __m128i second = _mm_set1_epi8(other);
    const auto hits = [first, second](const char* at) {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
      return _mm_movemask_epi8(
          _mm_or_si128(_mm_cmpeq_epi8(bytes, first), _mm_cmpeq_epi8(bytes, second)));
    };
    for (std::size_t at = 0; at + 16 < size; at += 16)
      if (hits(begin + at) != 0) return true;
    return hits(begin + size - 16) != 0;
  }
#endif
  return std::memchr(begin, one, size) != nullptr || std::memchr(begin, other, size) != nullptr;
}

// Reads the digits at p on, at most nine (so that no number overflows),
// and moves p past them; false when there are none.
[[gnu::always_inline]] inline bool TakeDigits(const char*& p, const char* end,
                                              std::uint32_t& value) {
  const int count = LeadingDigits(p, end, value);
  p += count;
  return count != 0;
}

// True when text follows at p; p then moves past it. Compared as two
// words that overlap, not by a call of memcmp: every transfer line has two
// of these. (Seven bytes copied into one word would have the load of that
// word wait for the copy.)
template <std::size_t N>
[[gnu::always_inline]] inline bool TakeText(const char*& p, const char* end,
                                            const char (&text)[N]) {
  constexpr std::size_t kLength = N - 1;
  static_assert(kLength >= 2 && kLength <= 8);
  using Half = std::conditional_t<(kLength >= 4), std::uint32_t, std::uint16_t>;
  constexpr std::size_t kHalf = sizeof(Half);
  if (static_cast<std::size_t>(end - p) < kLength) return false;
  Half first, last, wantedFirst, wantedLast;
  std::memcpy(&first, p, kHalf);
  std::memcpy(&last, p + kLength - kHalf, kHalf);
  std::memcpy(&wantedFirst, text, kHalf);
  std::memcpy(&wantedLast, text + kLength - kHalf, kHalf);
  if (((first ^ wantedFirst) | (last ^ wantedLast)) != 0) return false;
  p += kLength;
  return true;
}

}  // namespace transfer_detail

// The figures of the usual transfer line: plain digits from column 29 up to
// " (", plain digits up to " bytes)", and no parenthesis before. False for
// any other line, which the rules read.
[[gnu::always_inline]] inline bool UsualTransferFigures(std::string_view line,
                                                        TransferFigures& figures) {
  using transfer_detail::TakeDigits;
  using transfer_detail::TakeText;
  constexpr std::size_t kRate = 28;  // column 29
  if (line.size() <= kRate || transfer_detail::HoldsEither(line.substr(0, kRate), '(', ')'))
    return false;
  const char* p = line.data() + kRate;
  const char* const end = line.data() + line.size();
  std::uint32_t cps = 0, bytes = 0;
  if (!TakeDigits(p, end, cps) || !TakeText(p, end, " (") || !TakeDigits(p, end, bytes) ||
      !TakeText(p, end, " bytes)"))
    return false;
  figures.cps = static_cast<std::uint16_t>(cps);
  figures.bytes = static_cast<std::int32_t>(bytes);
  return true;
}

// The figures of a line that is not of the usual shape, by the rules;
// nullopt when it holds no " bytes)".
[[nodiscard]] std::optional<TransferFigures> RuledTransferFigures(std::string_view line);

// nullopt when the line holds no " bytes)" (is no transfer line). Inline
// where it is asked: returned from a call, the figures of the usual line
// would go through memory in pieces and be loaded whole, and wait for the
// pieces.
[[nodiscard, gnu::always_inline]] inline std::optional<TransferFigures> TransferFiguresOf(
    std::string_view line) {
  if (TransferFigures figures; UsualTransferFigures(line, figures)) return figures;
  return RuledTransferFigures(line);
}

}  // namespace vamo
