#pragma once
// The first place of a byte in a range, reading nothing outside the range:
// 16 bytes at a time (SSE2, part of every x86-64 processor) and byte by byte
// for the rest.

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace mb {

// The first p in [from, end) with *p == c, or end.
inline const unsigned char* FindByte(const unsigned char* from, const unsigned char* end,
                                     unsigned char c) {
#if defined(__SSE2__)
  const __m128i wanted = _mm_set1_epi8(static_cast<char>(c));
  while (end - from >= 16) {
    __m128i block;
    std::memcpy(&block, from, 16);
    const auto found = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, wanted)));
    if (found != 0) return from + __builtin_ctz(found);
    from += 16;
  }
#endif
  while (from < end && *from != c) ++from;
  return from;
}

}  // namespace mb
