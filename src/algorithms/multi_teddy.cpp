// Teddy, the shuffle-based bucket filter for sets of literals (X. Wang,
// Y. Hong, H. Chang, K. Park, G. Langdale, J. Hu, H. Zhu, "Hyperscan: A Fast
// Multi-pattern Regex Matcher for Modern CPUs", NSDI 2019, section 4.2).
//
// The patterns are split into 8 buckets, a bucket one bit of a byte. For each
// of the first c pattern characters (c = 1 to 4) two 16-entry tables give,
// for a low and for a high nibble, the buckets with a pattern whose character
// at that offset has that nibble. A step loads the text at offsets 0 .. c - 1
// of a block of 16 (SSSE3) or 32 (AVX2) positions, looks both nibbles of every
// byte up with one byte shuffle each and ANDs all 2c results: a position whose
// byte stays non-zero may start a pattern of the buckets whose bits are set
// there, and only those buckets' patterns are compared with the text.
// Patterns shorter than c take every nibble at the offsets past their end.
//
// Cost: preprocessing O(total pattern length + P log P) for P patterns, plus
// the bucket assignment below; search O(n c / 16) vector steps plus the
// verification of candidates, O(n * P * longest pattern) in the worst case
// (every position a candidate of every pattern). Space: 2c 16-byte tables
// and one 32-byte record a pattern.
//
// Choices left open by the paper, made by measurement on 10 MiB random texts
// (10 patterns cut from the text; sigma 4, 20, 64; m 4, 8, 16):
// - Bucket assignment: patterns with the same first c characters share a
//   bucket at no cost; further groups are merged greedily, always the pair
//   whose merge adds the least expected verification work. That work is the
//   probability that a text byte passes a bucket's tables (per nibble, from
//   the nibble frequencies of the text's first 4 KiB) times the bucket's
//   candidate and per-pattern costs. Sets of more than 64 distinct prefixes
//   are first cut into 64 runs of their sorted prefixes.
// - c: the one of 1 .. 4 with the least estimated cost, the scan cost of c
//   loads per step plus the expected verification work of that assignment.
//   It takes 4 at sigma 4 and 3 at sigma 20 and 64, the best fixed c there
//   (AVX2, throughput over Hyperscan's, m 8: sigma 4 c 3 1.2, c 4 2.6;
//   sigma 64 c 2 1.1, c 3 1.6, c 4 1.3).
// - 8 buckets in both widths; the AVX2 scan covers 32 positions a step
//   rather than 16 buckets of 16. Two blocks a step share one branch.
// - Verification: each pattern keeps its first 8 bytes and a mask, compared
//   with one 8-byte text load; longer patterns compare the rest with memcmp.
//   Buckets of more than 8 patterns are hashed on their first bytes (at most
//   4, no more than the bucket's shortest pattern), so large sets compare
//   only the patterns of one slot.
// The text's end: whole blocks are loaded while all their bytes lie in the
// text; the last positions are copied into a zeroed local block, and a
// candidate there is verified against the real text, never past its end.

#include "algorithms/multi_teddy.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "algorithms/packed_common.h"

#if MB_PACKED_X86
#include <immintrin.h>
#endif

namespace mb {
namespace {

constexpr int kBuckets = 8;
constexpr int kMaxChars = 4;
// Above this many distinct prefixes the greedy merge starts from runs.
constexpr std::size_t kGreedyGroups = 64;
// Buckets with more patterns than this are hashed.
constexpr std::size_t kLinearBucket = 8;

// Costs in nanoseconds, measured on 10 MiB texts: of the scan per text byte
// for c = 1 .. 4 (SSSE3, AVX2; the AVX2 scan is close to the memory's
// bandwidth), of a candidate position (mostly the mispredicted branches) and
// of one pattern compared there.
constexpr double kScanCost[2][kMaxChars + 1] = {{0, 0.15, 0.17, 0.21, 0.25},
                                                {0, 0.14, 0.15, 0.155, 0.18}};
constexpr double kCandidateCost = 12.0;
constexpr double kEntryCost = 2.0;

// One pattern as its bucket compares it.
struct TEntry {
  uint64_t Head = 0;  // its first min(8, length) bytes, little-endian
  uint64_t HeadMask = 0;
  const TByte* Data = nullptr;
  int64_t Length = 0;
  int32_t Index = 0;
};

// A bucket's patterns: Entries[Begin, End); hashed ones sorted by slot, slot
// s covering Entries[Slots[SlotBase + s], Slots[SlotBase + s + 1]).
struct TBucket {
  int32_t Begin = 0;
  int32_t End = 0;
  int32_t Bits = 0;  // 0: compared one by one
  int32_t SlotBase = 0;
  uint64_t KeyMask = 0;
};

struct TPlan {
  int Chars = 1;
  alignas(16) uint8_t Lo[kMaxChars][16] = {};
  alignas(16) uint8_t Hi[kMaxChars][16] = {};
  std::array<TBucket, kBuckets> Buckets{};
  std::vector<TEntry> Entries;
  std::vector<int32_t> Slots;
};

// How often a text byte's low and high nibble take each value.
struct TNibbleOdds {
  std::array<double, 16> Lo{};
  std::array<double, 16> Hi{};
};

TNibbleOdds SampleOdds(const TByte* t, int64_t n) {
  std::array<uint32_t, 16> lo{};
  std::array<uint32_t, 16> hi{};
  const int64_t sample = std::min<int64_t>(n, 4096);
  for (int64_t j = 0; j < sample; ++j) {
    ++lo[t[j] & 15];
    ++hi[t[j] >> 4];
  }
  // Half a count for every nibble: an unseen one is rare, not impossible.
  TNibbleOdds odds;
  const double total = static_cast<double>(sample) + 8.0;
  for (int k = 0; k < 16; ++k) {
    odds.Lo[k] = (lo[k] + 0.5) / total;
    odds.Hi[k] = (hi[k] + 0.5) / total;
  }
  return odds;
}

double SetOdds(uint16_t set, const std::array<double, 16>& odds) {
  double sum = 0;
  for (; set != 0; set &= static_cast<uint16_t>(set - 1)) sum += odds[__builtin_ctz(set)];
  return sum;
}

// Patterns that share one bucket: per character offset the nibble sets
// (Sets[2i] low, Sets[2i + 1] high) and the chance a text position passes.
struct TGroup {
  std::array<uint16_t, 2 * kMaxChars> Sets{};
  std::vector<int32_t> Members;
  double Pass = 1;
  double Cost = 0;
};

double PassOdds(const std::array<uint16_t, 2 * kMaxChars>& sets, int chars,
                const TNibbleOdds& odds) {
  double pass = 1;
  for (int i = 0; i < chars; ++i)
    pass *= SetOdds(sets[static_cast<std::size_t>(2 * i)], odds.Lo) *
            SetOdds(sets[static_cast<std::size_t>(2 * i + 1)], odds.Hi);
  return pass;
}

double GroupCost(double pass, std::size_t members) {
  return pass * (kCandidateCost + kEntryCost * static_cast<double>(members));
}

void Rate(TGroup& g, int chars, const TNibbleOdds& odds) {
  g.Pass = PassOdds(g.Sets, chars, odds);
  g.Cost = GroupCost(g.Pass, g.Members.size());
}

// The cost of the union of a and b.
double MergedCost(const TGroup& a, const TGroup& b, int chars, const TNibbleOdds& odds) {
  std::array<uint16_t, 2 * kMaxChars> sets = a.Sets;
  for (std::size_t k = 0; k < sets.size(); ++k) sets[k] |= b.Sets[k];
  return GroupCost(PassOdds(sets, chars, odds), a.Members.size() + b.Members.size());
}

void MergeInto(TGroup& a, const TGroup& b, int chars, const TNibbleOdds& odds) {
  for (std::size_t k = 0; k < a.Sets.size(); ++k) a.Sets[k] |= b.Sets[k];
  a.Members.insert(a.Members.end(), b.Members.begin(), b.Members.end());
  Rate(a, chars, odds);
}

// The nibble sets of pattern p's first chars characters, every nibble past
// its end.
TGroup PatternGroup(const std::string& p, int32_t index, int chars) {
  TGroup g;
  g.Members.push_back(index);
  for (int i = 0; i < chars; ++i) {
    if (static_cast<std::size_t>(i) < p.size()) {
      const auto c = static_cast<TByte>(p[static_cast<std::size_t>(i)]);
      g.Sets[2 * i] = static_cast<uint16_t>(1u << (c & 15));
      g.Sets[2 * i + 1] = static_cast<uint16_t>(1u << (c >> 4));
    } else {
      g.Sets[2 * i] = g.Sets[2 * i + 1] = 0xFFFF;
    }
  }
  return g;
}

// The distinct prefixes of chars characters as groups, in prefix order
// (a shorter pattern after the longer ones with its prefix).
std::vector<TGroup> PrefixGroups(const TPatternList& patterns, int chars, const TNibbleOdds& odds) {
  std::vector<std::pair<uint64_t, int32_t>> keys;
  keys.reserve(patterns.size());
  for (std::size_t k = 0; k < patterns.size(); ++k) {
    const std::string& p = patterns[k];
    const std::size_t used = std::min(p.size(), static_cast<std::size_t>(chars));
    uint64_t key = 0;
    for (int i = 0; i < kMaxChars; ++i)
      key = key << 8 |
            (static_cast<std::size_t>(i) < used ? static_cast<TByte>(p[static_cast<std::size_t>(i)])
                                                : 0u);
    keys.emplace_back(key << 8 | (kMaxChars - used), static_cast<int32_t>(k));
  }
  std::sort(keys.begin(), keys.end());
  std::vector<TGroup> groups;
  for (std::size_t k = 0; k < keys.size(); ++k) {
    const auto index = keys[k].second;
    if (k > 0 && keys[k].first == keys[k - 1].first)
      groups.back().Members.push_back(index);
    else
      groups.push_back(PatternGroup(patterns[static_cast<std::size_t>(index)], index, chars));
  }
  for (TGroup& g : groups) Rate(g, chars, odds);
  return groups;
}

// At most 8 groups of the patterns, and their estimated verification cost.
std::vector<TGroup> AssignBuckets(const TPatternList& patterns, int chars,
                                  const TNibbleOdds& odds) {
  std::vector<TGroup> groups = PrefixGroups(patterns, chars, odds);
  if (groups.size() > kGreedyGroups) {
    std::vector<TGroup> runs;
    const std::size_t total = groups.size();
    for (std::size_t r = 0; r < kGreedyGroups; ++r) {
      const std::size_t from = total * r / kGreedyGroups;
      const std::size_t to = total * (r + 1) / kGreedyGroups;
      TGroup run = std::move(groups[from]);
      for (std::size_t k = from + 1; k < to; ++k) MergeInto(run, groups[k], chars, odds);
      runs.push_back(std::move(run));
    }
    groups = std::move(runs);
  }
  while (groups.size() > kBuckets) {
    double best = std::numeric_limits<double>::infinity();
    std::size_t bestA = 0;
    std::size_t bestB = 1;
    for (std::size_t a = 0; a < groups.size(); ++a)
      for (std::size_t b = a + 1; b < groups.size(); ++b) {
        const double added =
            MergedCost(groups[a], groups[b], chars, odds) - groups[a].Cost - groups[b].Cost;
        if (added < best) {
          best = added;
          bestA = a;
          bestB = b;
        }
      }
    MergeInto(groups[bestA], groups[bestB], chars, odds);
    groups.erase(groups.begin() + static_cast<std::ptrdiff_t>(bestB));
  }
  return groups;
}

uint32_t Slot(uint64_t key, int32_t bits) {
  return static_cast<uint32_t>((key * 0x9E3779B97F4A7C15ull) >> (64 - bits));
}

TEntry MakeEntry(const std::string& p, int32_t index) {
  TEntry e;
  e.Data = Bytes(p);
  e.Length = static_cast<int64_t>(p.size());
  e.Index = index;
  const std::size_t head = std::min<std::size_t>(p.size(), 8);
  std::memcpy(&e.Head, p.data(), head);
  e.HeadMask = head == 8 ? ~uint64_t{0} : (uint64_t{1} << (8 * head)) - 1;
  return e;
}

// Bucket b's entries, hashed when there are many.
void FillBucket(TPlan& plan, int b, const TGroup& g, const TPatternList& patterns) {
  TBucket& bucket = plan.Buckets[static_cast<std::size_t>(b)];
  bucket.Begin = static_cast<int32_t>(plan.Entries.size());
  std::size_t shortest = SIZE_MAX;
  for (const int32_t index : g.Members) {
    const std::string& p = patterns[static_cast<std::size_t>(index)];
    plan.Entries.push_back(MakeEntry(p, index));
    shortest = std::min(shortest, p.size());
  }
  bucket.End = static_cast<int32_t>(plan.Entries.size());
  if (g.Members.size() <= kLinearBucket) return;
  const std::size_t keyBytes = std::min<std::size_t>(shortest, 4);
  bucket.KeyMask = (uint64_t{1} << (8 * keyBytes)) - 1;
  bucket.Bits = 1;
  while ((std::size_t{1} << bucket.Bits) < 2 * g.Members.size() && bucket.Bits < 12) ++bucket.Bits;
  const auto first = plan.Entries.begin() + bucket.Begin;
  const auto last = plan.Entries.begin() + bucket.End;
  auto slotOf = [&](const TEntry& e) { return Slot(e.Head & bucket.KeyMask, bucket.Bits); };
  std::stable_sort(first, last,
                   [&](const TEntry& x, const TEntry& y) { return slotOf(x) < slotOf(y); });
  bucket.SlotBase = static_cast<int32_t>(plan.Slots.size());
  const std::size_t slots = std::size_t{1} << bucket.Bits;
  auto e = first;
  for (std::size_t s = 0; s <= slots; ++s) {
    while (e != last && slotOf(*e) < s) ++e;
    plan.Slots.push_back(static_cast<int32_t>(e - plan.Entries.begin()));
  }
}

void BuildPlan(TPlan& plan, const TPatternList& patterns, int chars,
               const std::vector<TGroup>& groups) {
  plan.Chars = chars;
  plan.Entries.reserve(patterns.size());
  for (std::size_t b = 0; b < groups.size(); ++b) {
    const auto bit = static_cast<uint8_t>(1u << b);
    for (int i = 0; i < chars; ++i)
      for (int v = 0; v < 16; ++v) {
        if (groups[b].Sets[static_cast<std::size_t>(2 * i)] >> v & 1) plan.Lo[i][v] |= bit;
        if (groups[b].Sets[static_cast<std::size_t>(2 * i + 1)] >> v & 1) plan.Hi[i][v] |= bit;
      }
    FillBucket(plan, static_cast<int>(b), groups[b], patterns);
  }
}

// The plan with chars leading characters, or (chars == 0) with the count of
// the least estimated cost.
void MakePlan(TPlan& plan, const TPatternList& patterns, const TByte* t, int64_t n, int chars,
              bool avx2) {
  const TNibbleOdds odds = SampleOdds(t, n);
  if (chars != 0) {
    BuildPlan(plan, patterns, chars, AssignBuckets(patterns, chars, odds));
    return;
  }
  std::size_t longest = 0;
  for (const std::string& p : patterns) longest = std::max(longest, p.size());
  const int most = static_cast<int>(std::min<std::size_t>(longest, kMaxChars));
  double best = std::numeric_limits<double>::infinity();
  std::vector<TGroup> bestGroups;
  for (int c = 1; c <= most; ++c) {
    std::vector<TGroup> groups = AssignBuckets(patterns, c, odds);
    double cost = kScanCost[avx2 ? 1 : 0][c];
    for (const TGroup& g : groups) cost += g.Cost;
    if (cost < best) {
      best = cost;
      chars = c;
      bestGroups = std::move(groups);
    }
  }
  BuildPlan(plan, patterns, chars, bestGroups);
}

// Compares the patterns of the buckets in bits with the text at the 0-based
// position pos.
[[gnu::noinline]] void Verify(const TPlan& plan, const TByte* t, int64_t n, int64_t pos,
                              uint32_t bits, TMultiHitList* hits) {
  const int64_t left = n - pos;
  const auto position = static_cast<int32_t>(pos + 1);
  if (left < 8) {
    for (; bits != 0; bits &= bits - 1) {
      const TBucket& bucket = plan.Buckets[static_cast<std::size_t>(__builtin_ctz(bits))];
      for (int32_t k = bucket.Begin; k < bucket.End; ++k) {
        const TEntry& e = plan.Entries[static_cast<std::size_t>(k)];
        if (e.Length <= left &&
            std::memcmp(t + pos, e.Data, static_cast<std::size_t>(e.Length)) == 0 &&
            hits != nullptr)
          hits->push_back({e.Index, position});
      }
    }
    return;
  }
  uint64_t word;
  std::memcpy(&word, t + pos, 8);
  for (; bits != 0; bits &= bits - 1) {
    const TBucket& bucket = plan.Buckets[static_cast<std::size_t>(__builtin_ctz(bits))];
    int32_t begin = bucket.Begin;
    int32_t end = bucket.End;
    if (bucket.Bits != 0) {
      const std::size_t slot = bucket.SlotBase + Slot(word & bucket.KeyMask, bucket.Bits);
      begin = plan.Slots[slot];
      end = plan.Slots[slot + 1];
    }
    for (int32_t k = begin; k < end; ++k) {
      const TEntry& e = plan.Entries[static_cast<std::size_t>(k)];
      if (((word ^ e.Head) & e.HeadMask) != 0 || e.Length > left) continue;
      if (e.Length > 8 &&
          std::memcmp(t + pos + 8, e.Data + 8, static_cast<std::size_t>(e.Length - 8)) != 0)
        continue;
      if (hits != nullptr) hits->push_back({e.Index, position});
    }
  }
}

// The candidates of one block: bucket bytes masks[j] at the positions base + j
// for every set bit j of live.
inline void Candidates(const TPlan& plan, const TByte* t, int64_t n, int64_t base,
                       const uint8_t* masks, uint64_t live, TMultiHitList* hits) {
  for (; live != 0; live &= live - 1) {
    const int j = __builtin_ctzll(live);
    Verify(plan, t, n, base + j, masks[j], hits);
  }
}

#if MB_PACKED_X86

// The nibble tables of the first C characters, in registers for the scan.
template <int C>
struct TTables16 {
  __m128i Lo[C];
  __m128i Hi[C];
};

template <int C>
__attribute__((target("ssse3"))) inline __m128i Block16(const TTables16<C>& tables,
                                                        const TByte* at) {
  const __m128i nibble = _mm_set1_epi8(0x0F);
  __m128i r = _mm_set1_epi8(-1);
  for (int i = 0; i < C; ++i) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + i));
    const __m128i lo = _mm_shuffle_epi8(tables.Lo[i], _mm_and_si128(v, nibble));
    const __m128i hi = _mm_shuffle_epi8(tables.Hi[i], _mm_and_si128(_mm_srli_epi16(v, 4), nibble));
    r = _mm_and_si128(r, _mm_and_si128(lo, hi));
  }
  return r;
}

template <int C>
__attribute__((target("ssse3"))) void Scan16(const TPlan& plan, const TByte* t, int64_t n,
                                             TMultiHitList* hits) {
  constexpr int64_t kWidth = 16;
  TTables16<C> tables;
  for (int i = 0; i < C; ++i) {
    tables.Lo[i] = _mm_load_si128(reinterpret_cast<const __m128i*>(plan.Lo[i]));
    tables.Hi[i] = _mm_load_si128(reinterpret_cast<const __m128i*>(plan.Hi[i]));
  }
  alignas(16) uint8_t masks[2 * kWidth];
  const __m128i zero = _mm_setzero_si128();
  int64_t s = 0;
  // Two blocks a step, one branch for both.
  for (; s + 2 * kWidth + C - 1 <= n; s += 2 * kWidth) {
    const __m128i r0 = Block16<C>(tables, t + s);
    const __m128i r1 = Block16<C>(tables, t + s + kWidth);
    const auto dead = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(r0, zero))) |
                      static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(r1, zero))) << 16;
    if (dead == 0xFFFFFFFFu) continue;
    _mm_store_si128(reinterpret_cast<__m128i*>(masks), r0);
    _mm_store_si128(reinterpret_cast<__m128i*>(masks + kWidth), r1);
    Candidates(plan, t, n, s, masks, ~dead, hits);
  }
  alignas(16) TByte tail[3 * kWidth + kMaxChars] = {};
  if (s < n) std::memcpy(tail, t + s, static_cast<std::size_t>(n - s));
  for (int64_t off = 0; s + off < n; off += kWidth) {
    const __m128i r = Block16<C>(tables, tail + off);
    const int64_t rest = std::min<int64_t>(kWidth, n - s - off);
    const auto live = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(r, zero)) ^ 0xFFFF) &
                      ((uint32_t{1} << rest) - 1);
    _mm_store_si128(reinterpret_cast<__m128i*>(masks), r);
    Candidates(plan, t, n, s + off, masks, live, hits);
  }
}

template <int C>
struct TTables32 {
  __m256i Lo[C];
  __m256i Hi[C];
};

template <int C>
__attribute__((target("avx2"))) inline __m256i Block32(const TTables32<C>& tables,
                                                       const TByte* at) {
  const __m256i nibble = _mm256_set1_epi8(0x0F);
  __m256i r = _mm256_set1_epi8(-1);
  for (int i = 0; i < C; ++i) {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + i));
    const __m256i lo = _mm256_shuffle_epi8(tables.Lo[i], _mm256_and_si256(v, nibble));
    const __m256i hi =
        _mm256_shuffle_epi8(tables.Hi[i], _mm256_and_si256(_mm256_srli_epi16(v, 4), nibble));
    r = _mm256_and_si256(r, _mm256_and_si256(lo, hi));
  }
  return r;
}

template <int C>
__attribute__((target("avx2"))) void Scan32(const TPlan& plan, const TByte* t, int64_t n,
                                            TMultiHitList* hits) {
  constexpr int64_t kWidth = 32;
  TTables32<C> tables;
  for (int i = 0; i < C; ++i) {
    tables.Lo[i] =
        _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(plan.Lo[i])));
    tables.Hi[i] =
        _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(plan.Hi[i])));
  }
  alignas(32) uint8_t masks[2 * kWidth];
  const __m256i zero = _mm256_setzero_si256();
  int64_t s = 0;
  for (; s + 2 * kWidth + C - 1 <= n; s += 2 * kWidth) {
    const __m256i r0 = Block32<C>(tables, t + s);
    const __m256i r1 = Block32<C>(tables, t + s + kWidth);
    const uint64_t dead =
        static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(r0, zero))) |
        uint64_t{static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(r1, zero)))} << 32;
    if (dead == ~uint64_t{0}) continue;
    _mm256_store_si256(reinterpret_cast<__m256i*>(masks), r0);
    _mm256_store_si256(reinterpret_cast<__m256i*>(masks + kWidth), r1);
    Candidates(plan, t, n, s, masks, ~dead, hits);
  }
  alignas(32) TByte tail[3 * kWidth + kMaxChars] = {};
  if (s < n) std::memcpy(tail, t + s, static_cast<std::size_t>(n - s));
  for (int64_t off = 0; s + off < n; off += kWidth) {
    const __m256i r = Block32<C>(tables, tail + off);
    const int64_t rest = std::min<int64_t>(kWidth, n - s - off);
    uint64_t live = ~static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(r, zero)));
    live &= (uint64_t{1} << rest) - 1;
    _mm256_store_si256(reinterpret_cast<__m256i*>(masks), r);
    Candidates(plan, t, n, s + off, masks, live, hits);
  }
}

void Scan(const TPlan& plan, const TByte* t, int64_t n, TMultiHitList* hits, bool avx2) {
  using TScan = void (*)(const TPlan&, const TByte*, int64_t, TMultiHitList*);
  static constexpr TScan kNarrow[kMaxChars] = {Scan16<1>, Scan16<2>, Scan16<3>, Scan16<4>};
  static constexpr TScan kWide[kMaxChars] = {Scan32<1>, Scan32<2>, Scan32<3>, Scan32<4>};
  (avx2 ? kWide : kNarrow)[plan.Chars - 1](plan, t, n, hits);
}

#endif

bool Run(std::string_view text, const TPatternList& patterns, TMultiHitList* hits, int chars,
         bool avx2) {
#if MB_PACKED_X86
  if (!(avx2 ? TeddyAvx2Supported() : TeddySupported())) return false;
  if (patterns.empty() || chars < 0 || chars > kMaxChars) return false;
  for (const std::string& p : patterns)
    if (p.empty()) return false;
  const TByte* t = Bytes(text);
  const auto n = static_cast<int64_t>(text.size());
  TPlan plan;
  MakePlan(plan, patterns, t, n, chars, avx2);
  Scan(plan, t, n, hits, avx2);
  return true;
#else
  (void)text, (void)patterns, (void)hits, (void)chars, (void)avx2;
  return false;
#endif
}

}  // namespace

bool TeddySupported() {
  return MB_CPU_SUPPORTS("ssse3");
}

bool TeddyAvx2Supported() {
  return MB_CPU_SUPPORTS("avx2");
}

bool TeddySearch(std::string_view text, const TPatternList& patterns, TMultiHitList* hits) {
  return Run(text, patterns, hits, 0, false);
}

bool TeddyAvx2Search(std::string_view text, const TPatternList& patterns, TMultiHitList* hits) {
  return Run(text, patterns, hits, 0, true);
}

bool TeddySearchWithChars(std::string_view text, const TPatternList& patterns, TMultiHitList* hits,
                          int chars, bool avx2) {
  return chars >= 1 && Run(text, patterns, hits, chars, avx2);
}

}  // namespace mb
