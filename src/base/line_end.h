#pragma once
// The end of a log line among bytes in memory. A log has millions of lines
// of a few dozen bytes each: looking at 32 bytes at a time, inline, beats a
// call of memchr for each line.

#include <bit>
#include <cstddef>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace vamo {

// The first LF in [from, end), null when there is none; only those bytes
// are read.
[[gnu::always_inline]] inline const char* FindLineEnd(const char* from, const char* end) {
#ifdef __SSE2__
  const __m128i lf = _mm_set1_epi8('\n');
  const auto hits = [lf](const char* at) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, lf)));
  };
  const char* at = from;
  for (; end - at >= 32; at += 32) {
    if (const unsigned found = hits(at) | hits(at + 16) << 16; found != 0)
      return at + std::countr_zero(found);
  }
  if (end - at >= 16) {
    if (const unsigned found = hits(at); found != 0) return at + std::countr_zero(found);
    at += 16;
  }
  if (at == end) return nullptr;
  if (end - from >= 16) {
    // The last bytes, in the 16 that end the bytes ahead; those of them
    // before at were looked at already.
    const auto seen = static_cast<unsigned>(16 - (end - at));
    const unsigned found = hits(end - 16) >> seen;
    return found != 0 ? at + std::countr_zero(found) : nullptr;
  }
  return static_cast<const char*>(std::memchr(at, '\n', static_cast<std::size_t>(end - at)));
#else
  return static_cast<const char*>(std::memchr(from, '\n', static_cast<std::size_t>(end - from)));
#endif
}

}  // namespace vamo
