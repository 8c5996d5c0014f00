// Packed first/last search: for a block of w consecutive windows (w = 32 with
// AVX2, 16 with SSE2) one load holds their first characters and another,
// m - 1 further on, their last ones; comparing each with the broadcast first
// and last pattern character and AND-ing the two gives a bit mask of the
// windows that agree at both ends. Only those are compared in full (for
// m <= 2 the mask is already the answer). Repeated characters at both ends of
// small-alphabet texts make candidates frequent; elsewhere nearly every block
// costs two loads, two compares, an AND and a mask test.
//
// Cost: no preprocessing beyond two broadcasts; search O(nm) in the worst
// case (every window a candidate), O(n / w) vector steps plus the candidates'
// verification on random texts; no extra space.
//
// Follows W. Muła's description of the generic SIMD substring search,
// "SIMD-friendly algorithms for substring searching" (2016-2018).
// Deliberate choices: the text is read with unaligned loads and no load
// crosses its end. The windows of the last incomplete block are taken from
// one more load that ends exactly at the text's end, keeping only the
// windows not yet tested; a text with fewer than w windows is searched by
// plain comparison.

#include "algorithms/packed_first_last.h"

#include <cstdint>

#include "algorithms/exact_hits.h"
#include "algorithms/packed_common.h"

#if MB_PACKED_X86
#include <immintrin.h>
#endif

namespace mb {

bool PackedFirstLastAvx2Supported() {
  return MB_CPU_SUPPORTS("avx2");
}

bool PackedFirstLastSse2Supported() {
  return MB_CPU_SUPPORTS("sse2");
}

#if MB_PACKED_X86
namespace {

// The windows t[at + b ..] (b < 32) whose first and last characters match.
[[gnu::target("avx2"), gnu::always_inline]] inline uint32_t EndsMask32(const TByte* at, int64_t m,
                                                                       __m256i first,
                                                                       __m256i last) {
  const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
  const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + m - 1));
  return static_cast<uint32_t>(_mm256_movemask_epi8(
      _mm256_and_si256(_mm256_cmpeq_epi8(a, first), _mm256_cmpeq_epi8(b, last))));
}

[[gnu::always_inline]] inline uint32_t EndsMask16(const TByte* at, int64_t m, __m128i first,
                                                  __m128i last) {
  const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
  const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + m - 1));
  return static_cast<uint32_t>(
      _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, first), _mm_cmpeq_epi8(b, last))));
}

// kBits: kCandidates where m > 2, so the characters between the two ends need comparing.
template <TBits kBits>
[[gnu::target("avx2")]] void FirstLastAvx2(const TByte* t, int64_t n, const TByte* p, int64_t m,
                                           TPackedHits& hits) {
  const int64_t last = n - m;  // the last window start
  if (last < 31) {
    PlainWindows(t, p, m, 0, last, hits);
    return;
  }
  const __m256i first = _mm256_set1_epi8(static_cast<char>(p[0]));
  const __m256i final = _mm256_set1_epi8(static_cast<char>(p[m - 1]));
  int64_t i = 0;
  for (; i <= last - 31; i += 32)
    ReportBits<kBits>(EndsMask32(t + i, m, first, final), t, i, p, 1, m - 1, hits);
  if (i <= last) {
    const int64_t at = last - 31;  // ends at the text's end; windows below i are done
    const auto done = static_cast<unsigned>(i - at);
    ReportBits<kBits>(EndsMask32(t + at, m, first, final) >> done << done, t, at, p, 1, m - 1,
                      hits);
  }
}

template <TBits kBits>
void FirstLastSse2(const TByte* t, int64_t n, const TByte* p, int64_t m, TPackedHits& hits) {
  const int64_t last = n - m;
  if (last < 15) {
    PlainWindows(t, p, m, 0, last, hits);
    return;
  }
  const __m128i first = _mm_set1_epi8(static_cast<char>(p[0]));
  const __m128i final = _mm_set1_epi8(static_cast<char>(p[m - 1]));
  int64_t i = 0;
  for (; i <= last - 15; i += 16)
    ReportBits<kBits>(EndsMask16(t + i, m, first, final), t, i, p, 1, m - 1, hits);
  if (i <= last) {
    const int64_t at = last - 15;
    const auto done = static_cast<unsigned>(i - at);
    ReportBits<kBits>(EndsMask16(t + at, m, first, final) >> done << done, t, at, p, 1, m - 1,
                      hits);
  }
}

}  // namespace
#endif

int32_t PackedFirstLastAvx2Search(std::string_view text, std::string_view pattern,
                                  TPositionList* list) {
  if (pattern.empty() || !PackedFirstLastAvx2Supported()) return -1;
  TPackedHits hits(list);
#if MB_PACKED_X86
  const auto n = static_cast<int64_t>(text.size());
  const auto m = static_cast<int64_t>(pattern.size());
  if (m > 2)
    FirstLastAvx2<TBits::kCandidates>(Bytes(text), n, Bytes(pattern), m, hits);
  else
    FirstLastAvx2<TBits::kHits>(Bytes(text), n, Bytes(pattern), m, hits);
#endif
  return hits.Finish();
}

int32_t PackedFirstLastSse2Search(std::string_view text, std::string_view pattern,
                                  TPositionList* list) {
  if (pattern.empty() || !PackedFirstLastSse2Supported()) return -1;
  TPackedHits hits(list);
#if MB_PACKED_X86
  const auto n = static_cast<int64_t>(text.size());
  const auto m = static_cast<int64_t>(pattern.size());
  if (m > 2)
    FirstLastSse2<TBits::kCandidates>(Bytes(text), n, Bytes(pattern), m, hits);
  else
    FirstLastSse2<TBits::kHitsOneByOne>(Bytes(text), n, Bytes(pattern), m, hits);
#endif
  return hits.Finish();
}

}  // namespace mb
