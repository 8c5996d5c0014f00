// FDR, a multi-pattern shift-or filter (X. Wang, Y. Hong, H. Chang, K. Park,
// G. Langdale, J. Hu, H. Zhu, "Hyperscan: A Fast Multi-pattern Regex Matcher
// for Modern CPUs", NSDI 2019, section 4.1). The patterns are split into 8
// buckets. The filter looks at the last L_b characters of every pattern of
// bucket b (L_b = the shortest of the bucket, at most 8) and keeps one
// shift-or state of 8 lanes of 8 bits, lane d holding one bit per bucket for
// the text character d positions before the window's end. A state bit still
// clear after all 8 lanes were ORed in marks a candidate: some pattern of that
// bucket may end there. A candidate is verified exactly: a hash of the last
// L_b text characters picks the bucket's patterns with those characters, and
// each is compared over its whole length.
//
// Super-characters: a mask is looked up not by a character alone but by the
// character and the low 4 bits of the one before it (a 12-bit index, 4096
// masks of 8 bytes: 32 KiB, the first-level cache), so a lane tells apart
// 256 * 16 inputs instead of 256 and a bucket of many patterns leaves fewer
// lanes all-clear. A pattern's first character has no known predecessor
// inside the pattern; there all 16 values are cleared.
//
// Blocks: the masks of 8 text positions are ORed into a 128-bit sum, each
// shifted by its position in bytes; the low half, ORed with the high half of
// the block before, holds the complete state of the block's 8 window ends.
// No shift-or chain runs from character to character, so the loads of a
// block overlap. FdrSse2Search does the byte shifts with 128-bit registers
// and takes the 8 table indices of a block from one vector load.
//
// Buckets: the patterns are sorted by their filter length (shortest first),
// then by their characters read backwards, and cut into 8 runs by dynamic
// programming over an estimate of each bucket's candidate rate (a lane
// passes about 1 - exp(-size / inputs) of the texts' super-characters). A
// short pattern makes its bucket's earlier lanes wildcards, so the short ones
// end up in small buckets of their own; the backward order puts patterns
// with the same last characters together, which leaves fewer lane-0 inputs
// clear per bucket.
//
// Measured (10 MiB random text, patterns cut from it, whole calls, medians
// of alternating runs): with 4 low bits of the previous character the plain
// scan takes 8.4 ms and the SSE2 one 6.1 to 6.4 ms where candidates are rare
// (sigma 64, m 8, 100 patterns). 3 bits leave more candidates: sigma 20,
// m 4, 1000 patterns 160 ms instead of 45. 5 bits take 33 ms there but a
// 64 KiB table that leaves the first-level cache, 1.2 to 1.6 times slower
// at 10 and 100 patterns. Taking the SSE2 indices through memory instead of
// word extractions was not faster, so the extractions stay.
//
// Cost: preprocessing O(4096 + sum of the patterns' lengths + 16 P) with a
// P log P sort; search O(n) plus the verifications, each one hash look-up
// and a comparison of the candidates' patterns. Space 32 KiB of masks plus
// the patterns' records.
//
// Edges: the first and the last blocks are copied into a zero-padded buffer
// so that no load touches a byte outside the text; positions past the text
// are masked off, and a verification starting before the text is refused.

#include "algorithms/multi_fdr.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <numeric>
#include <span>
#include <vector>

#include "algorithms/packed_common.h"

#if MB_PACKED_X86
#include <immintrin.h>
#endif

namespace mb {
namespace {

using TByte = unsigned char;

constexpr int kLanes = 8;
constexpr int kBuckets = 8;
constexpr int kPrevBits = 4;
constexpr uint32_t kPrevMask = (1u << kPrevBits) - 1;
constexpr std::size_t kSuperChars = std::size_t{256} << kPrevBits;

inline uint32_t SuperChar(uint32_t prev, uint32_t c) {
  return c | (prev & kPrevMask) << 8;
}

// The filter length of a pattern: its last up to 8 characters.
inline int32_t DomainLength(const std::string& p) {
  return static_cast<int32_t>(std::min<std::size_t>(p.size(), kLanes));
}

// The q bytes from `first` on as a little-endian number.
inline uint64_t BytesKey(const TByte* first, int32_t q) {
  uint64_t key = 0;
  for (int32_t j = 0; j < q; ++j) key |= uint64_t{first[j]} << (8 * j);
  return key;
}

// The key of the q text bytes ending at the 0-based position e (e >= q - 1).
inline uint64_t TextKey(const TByte* t, int64_t e, int32_t q) {
  if (std::endian::native == std::endian::little && e >= 7) {
    uint64_t x;
    std::memcpy(&x, t + e - 7, 8);
    return x >> (64 - 8 * q);
  }
  return BytesKey(t + e - q + 1, q);
}

inline uint32_t Slot(uint64_t key, int32_t shift) {
  return static_cast<uint32_t>((key * 0x9E3779B97F4A7C15ull) >> shift);
}

struct TRecord {
  uint64_t Key;  // the pattern's last KeyLength bytes
  int32_t Pattern;
  int32_t Length;
};

struct TBucket {
  int32_t KeyLength = 0;  // the bucket's filter length; 0: empty
  int32_t Shift = 63;
  std::vector<uint32_t> SlotStart;  // the records of slot h: SlotStart[h] ..
  std::vector<TRecord> Records;
};

struct TTables {
  std::vector<uint64_t> Masks;
  std::array<TBucket, kBuckets> Buckets;
};

// The estimated share of text positions where a bucket of size patterns
// with the filter length length reports a candidate; sigma estimates the
// text's alphabet.
double CandidateRate(int32_t size, int32_t length, double sigma) {
  if (size == 0) return 0.0;
  const double full = sigma * std::min(sigma, double{1u << kPrevBits});
  // The first lane of a pattern no longer than 8 sees a character alone.
  const double first = length < kLanes ? sigma : full;
  const double inner = 1.0 - std::exp(-size / full);
  return std::pow(inner, length - 1) * (1.0 - std::exp(-size / first));
}

// The pattern numbers in bucket order and where each bucket's run starts
// (kBuckets + 1 bounds).
struct TAssignment {
  std::vector<int32_t> Order;
  std::array<int32_t, kBuckets + 1> Bounds{};
};

TAssignment AssignBuckets(const TPatternList& patterns) {
  const auto count = static_cast<int32_t>(patterns.size());
  TAssignment a;
  a.Order.resize(patterns.size());
  std::iota(a.Order.begin(), a.Order.end(), 0);
  std::sort(a.Order.begin(), a.Order.end(), [&](int32_t x, int32_t y) {
    const std::string& p = patterns[static_cast<std::size_t>(x)];
    const std::string& r = patterns[static_cast<std::size_t>(y)];
    const int32_t lp = DomainLength(p), lr = DomainLength(r);
    if (lp != lr) return lp < lr;
    for (std::size_t j = 1; j <= static_cast<std::size_t>(lp); ++j)
      if (p[p.size() - j] != r[r.size() - j])
        return static_cast<TByte>(p[p.size() - j]) < static_cast<TByte>(r[r.size() - j]);
    return x < y;
  });
  std::array<bool, 256> seen{};
  for (const std::string& p : patterns)
    for (const char c : p) seen[static_cast<TByte>(c)] = true;
  const double sigma =
      std::max<double>(2.0, static_cast<double>(std::count(seen.begin(), seen.end(), true)));

  // Runs start where the filter length changes and on a grid of about 32 steps.
  auto length = [&](int32_t i) {
    return DomainLength(patterns[static_cast<std::size_t>(a.Order[static_cast<std::size_t>(i)])]);
  };
  std::vector<int32_t> cuts = {0, count};
  const int32_t step = std::max(1, count / 32);
  for (int32_t i = 1; i < count; ++i)
    if (i % step == 0 || length(i) != length(i - 1)) cuts.push_back(i);
  std::sort(cuts.begin(), cuts.end());
  const auto k = static_cast<int32_t>(cuts.size());
  std::vector<double> cost(static_cast<std::size_t>(k * k), 0.0);
  for (int32_t x = 0; x < k; ++x)
    for (int32_t y = x + 1; y < k; ++y)
      cost[static_cast<std::size_t>(x * k + y)] =
          CandidateRate(cuts[static_cast<std::size_t>(y)] - cuts[static_cast<std::size_t>(x)],
                        length(cuts[static_cast<std::size_t>(x)]), sigma);

  // best[g][y]: the least cost of the first cuts[y] patterns in g buckets.
  constexpr double kNone = 1e300;
  std::vector<double> best(static_cast<std::size_t>((kBuckets + 1) * k), kNone);
  std::vector<int32_t> from(best.size(), 0);
  best[0] = 0.0;
  for (int32_t g = 1; g <= kBuckets; ++g)
    for (int32_t y = 0; y < k; ++y)
      for (int32_t x = 0; x <= y; ++x) {
        const double c = best[static_cast<std::size_t>((g - 1) * k + x)] +
                         cost[static_cast<std::size_t>(x * k + y)];
        if (c < best[static_cast<std::size_t>(g * k + y)]) {
          best[static_cast<std::size_t>(g * k + y)] = c;
          from[static_cast<std::size_t>(g * k + y)] = x;
        }
      }
  int32_t y = k - 1;
  for (int32_t g = kBuckets; g >= 1; --g) {
    a.Bounds[static_cast<std::size_t>(g)] = cuts[static_cast<std::size_t>(y)];
    y = from[static_cast<std::size_t>(g * k + y)];
  }
  a.Bounds[0] = 0;
  return a;
}

// The bucket's hash table of its patterns' last KeyLength bytes.
void BuildRecords(const TPatternList& patterns, std::span<const int32_t> members, TBucket& bucket) {
  const auto q = bucket.KeyLength;
  const int32_t bits = std::max(1, static_cast<int32_t>(std::bit_width(members.size())) + 1);
  bucket.Shift = 64 - bits;
  const std::size_t slots = std::size_t{1} << bits;
  std::vector<TRecord> unsorted;
  unsorted.reserve(members.size());
  for (const int32_t index : members) {
    const std::string& p = patterns[static_cast<std::size_t>(index)];
    const auto* last =
        reinterpret_cast<const TByte*>(p.data()) + p.size() - static_cast<std::size_t>(q);
    unsorted.push_back({BytesKey(last, q), index, static_cast<int32_t>(p.size())});
  }
  bucket.SlotStart.assign(slots + 1, 0);
  for (const TRecord& r : unsorted) ++bucket.SlotStart[Slot(r.Key, bucket.Shift) + 1];
  for (std::size_t h = 0; h < slots; ++h) bucket.SlotStart[h + 1] += bucket.SlotStart[h];
  bucket.Records.resize(unsorted.size());
  std::vector<uint32_t> next(bucket.SlotStart.begin(), bucket.SlotStart.end() - 1);
  for (const TRecord& r : unsorted) bucket.Records[next[Slot(r.Key, bucket.Shift)]++] = r;
}

TTables BuildTables(const TPatternList& patterns) {
  const TAssignment a = AssignBuckets(patterns);
  TTables tables;
  uint64_t wildcards = 0;  // the lanes past each bucket's filter length
  for (int b = 0; b < kBuckets; ++b) {
    const std::span<const int32_t> members(
        a.Order.data() + a.Bounds[static_cast<std::size_t>(b)],
        a.Order.data() + a.Bounds[static_cast<std::size_t>(b) + 1]);
    if (members.empty()) continue;
    TBucket& bucket = tables.Buckets[static_cast<std::size_t>(b)];
    // Sorted shortest first: the first member has the bucket's filter length.
    bucket.KeyLength = DomainLength(patterns[static_cast<std::size_t>(members.front())]);
    for (int d = bucket.KeyLength; d < kLanes; ++d) wildcards |= uint64_t{1} << (8 * d + b);
    BuildRecords(patterns, members, bucket);
  }
  tables.Masks.assign(kSuperChars, ~wildcards);
  for (int b = 0; b < kBuckets; ++b) {
    const TBucket& bucket = tables.Buckets[static_cast<std::size_t>(b)];
    for (const TRecord& r : bucket.Records) {
      const auto* p =
          reinterpret_cast<const TByte*>(patterns[static_cast<std::size_t>(r.Pattern)].data());
      for (int32_t d = 0; d < bucket.KeyLength; ++d) {
        const int32_t at = r.Length - 1 - d;
        const uint64_t clear = ~(uint64_t{1} << (8 * d + b));
        if (at >= 1) {
          tables.Masks[SuperChar(p[at - 1], p[at])] &= clear;
        } else {
          for (uint32_t prev = 0; prev <= kPrevMask; ++prev)
            tables.Masks[SuperChar(prev, p[at])] &= clear;
        }
      }
    }
  }
  return tables;
}

// Verifies the candidates of live (bit 8 d + b: bucket b at the window end
// start + d) and returns how many hits they gave.
[[gnu::noinline]] int64_t Verify(uint64_t live, int64_t start, const TByte* t,
                                 const TTables& tables, const TPatternList& patterns,
                                 TMultiHitList* hits) {
  int64_t found = 0;
  while (live != 0) {
    const int bit = std::countr_zero(live);
    live &= live - 1;
    const TBucket& bucket = tables.Buckets[static_cast<std::size_t>(bit & 7)];
    const int64_t end = start + (bit >> 3);
    const int32_t q = bucket.KeyLength;
    if (end + 1 < q) continue;
    const uint64_t key = TextKey(t, end, q);
    const uint32_t h = Slot(key, bucket.Shift);
    for (uint32_t r = bucket.SlotStart[h]; r < bucket.SlotStart[h + 1]; ++r) {
      const TRecord& record = bucket.Records[r];
      const int64_t first = end + 1 - record.Length;
      if (record.Key != key || first < 0) continue;
      const std::string& p = patterns[static_cast<std::size_t>(record.Pattern)];
      if (std::memcmp(t + first, p.data(), static_cast<std::size_t>(record.Length - q)) != 0)
        continue;
      ++found;
      if (hits != nullptr) hits->push_back({record.Pattern, static_cast<int32_t>(first + 1)});
    }
  }
  return found;
}

// The masks of a block of 8 positions ORed together, each shifted by its
// position: the low word holds the lanes that end in the block, the high word
// the lanes that end in the next one.
struct TBlockSum {
  uint64_t Low, High;
};

// q points at the character before the block and at least 16 readable bytes.
inline TBlockSum ScalarBlock(const TByte* q, const uint64_t* masks) {
  uint64_t low = masks[SuperChar(q[0], q[1])], high = 0;
  for (int s = 1; s < 8; ++s) {
    const uint64_t m = masks[SuperChar(q[s], q[s + 1])];
    low |= m << (8 * s);
    high |= m >> (64 - 8 * s);
  }
  return {low, high};
}

// Runs the filter over the whole text with block, verifying every
// candidate. The first and the last blocks read from a zero-padded copy.
template <class TBlockFn>
void Scan(std::string_view text, const TPatternList& patterns, TMultiHitList* hits,
          TBlockFn block) {
  const auto n = static_cast<int64_t>(text.size());
  if (n == 0) return;
  const TTables tables = BuildTables(patterns);
  const auto* t = reinterpret_cast<const TByte*>(text.data());
  const uint64_t* masks = tables.Masks.data();
  uint64_t carry = 0;
  int64_t found = 0;
  auto run = [&](const TByte* q, int64_t start, uint64_t lanes) {
    const TBlockSum sum = block(q, masks);
    const uint64_t live = ~(sum.Low | carry) & lanes;
    carry = sum.High;
    if (live != 0) [[unlikely]]
      found += Verify(live, start, t, tables, patterns, hits);
  };
  auto edge = [&](int64_t start) {
    alignas(16) TByte buffer[16];
    for (int64_t k = 0; k < 16; ++k) {
      const int64_t at = start - 1 + k;
      buffer[k] = at >= 0 && at < n ? t[at] : 0;
    }
    const int64_t inside = std::min<int64_t>(8, n - start);
    run(buffer, start, inside == 8 ? ~uint64_t{0} : (uint64_t{1} << (8 * inside)) - 1);
  };
  edge(0);
  int64_t start = 8;
  for (; start + 15 <= n; start += 8) run(t + start - 1, start, ~uint64_t{0});
  for (; start < n; start += 8) edge(start);
#if defined(__GNUC__)
  // Without a hit list the verifications must still run.
  asm volatile("" : : "r"(found));
#endif
}

#if MB_PACKED_X86
template <int kShift>
[[gnu::always_inline]] inline __m128i ShiftedMask(__m128i indices, const uint64_t* masks) {
  const auto index = static_cast<uint32_t>(_mm_extract_epi16(indices, kShift));
  const __m128i m = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(masks + index));
  return _mm_slli_si128(m, kShift);
}

__attribute__((target("sse2"))) inline TBlockSum Sse2Block(const TByte* q, const uint64_t* masks) {
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
  const __m128i current = _mm_srli_si128(v, 1);
  const __m128i prev = _mm_and_si128(v, _mm_set1_epi8(static_cast<char>(kPrevMask)));
  // 16-bit indices: the character, above it the previous one's low bits.
  const __m128i indices = _mm_unpacklo_epi8(current, prev);
  const __m128i sum = _mm_or_si128(
      _mm_or_si128(_mm_or_si128(ShiftedMask<0>(indices, masks), ShiftedMask<1>(indices, masks)),
                   _mm_or_si128(ShiftedMask<2>(indices, masks), ShiftedMask<3>(indices, masks))),
      _mm_or_si128(_mm_or_si128(ShiftedMask<4>(indices, masks), ShiftedMask<5>(indices, masks)),
                   _mm_or_si128(ShiftedMask<6>(indices, masks), ShiftedMask<7>(indices, masks))));
  return {static_cast<uint64_t>(_mm_cvtsi128_si64(sum)),
          static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(sum, sum)))};
}
#endif

bool Acceptable(const TPatternList& patterns) {
  return !patterns.empty() && std::none_of(patterns.begin(), patterns.end(),
                                           [](const std::string& p) { return p.empty(); });
}

}  // namespace

bool FdrSearch(std::string_view text, const TPatternList& patterns, TMultiHitList* hits) {
  if (!Acceptable(patterns)) return false;
  Scan(text, patterns, hits,
       [](const TByte* q, const uint64_t* masks) { return ScalarBlock(q, masks); });
  return true;
}

bool FdrSse2Supported() {
  return MB_CPU_SUPPORTS("sse2");
}

bool FdrSse2Search(std::string_view text, const TPatternList& patterns, TMultiHitList* hits) {
#if MB_PACKED_X86
  if (!FdrSse2Supported() || !Acceptable(patterns)) return false;
  Scan(text, patterns, hits,
       [](const TByte* q, const uint64_t* masks) { return Sse2Block(q, masks); });
  return true;
#else
  (void)text, (void)patterns, (void)hits;
  return false;
#endif
}

}  // namespace mb
