// DFC, direct filter classification (B. Choi, J. Chae, M. Jamshed, K. Park,
// D. Han, "DFC: Accelerating String Pattern Matching for Network
// Applications", NSDI 2016).
//
// Every text position is a possible pattern start. A first direct filter,
// a bitmap of 2^16 bits (8 KiB, in the first-level cache), is indexed by the
// two characters at the position; its bit is set for the first two
// characters of every pattern (for a 1-character pattern, for its character
// followed by any other). Most positions stop there. The patterns are split
// into length classes, 1, 2-3, 4-7 and 8 and more characters, each with a
// compact hash table keyed by its first 1, 2, 4 or 8 characters: a bucket is
// one array of (key, pattern) pairs, so a look-up reads contiguous memory
// and compares keys before any pattern. Before a table is read, a second
// filter of the class rejects most positions that passed the first one
// (the paper's progressive filtering): a 256-bit map for class 1, 2^16-bit
// maps of the first two characters for class 2-3, of a hash of the first
// four for class 4-7 and of the first eight for the longest class (one map
// of four characters for both long classes passed a third of the positions
// at sigma 4; 100 patterns of 8 took about 130 ms so, 70 to 100 ms now).
//
// Cost: O(total length + 2^16 bits a filter) to build (cleared at every
// call); O(n) filter look-ups to search plus the table look-ups of the
// positions that pass, each O(patterns in the bucket * their length).
// Space: four 8 KiB bitmaps, the four tables (O(number of patterns)).
//
// Layout: the first filter runs over blocks of 4096 positions without a
// branch, writing the positions that pass into a buffer that the classes
// then take; where many pass this saves a mispredicted branch each
// (measured on 10 MiB: sigma 4, m 8, 10 patterns 114 -> 53 ms; sigma 20,
// m 8, 100 patterns 50 -> 23 ms), and costs a little where few do (sigma
// 64, m 8, 10 patterns 9-10 -> 12 ms).
//
// Deliberate deviations: the paper's classes and tables are tuned for
// network rule sets (many short patterns); the filters here are the same
// for every set, with scalar look-ups (no vector instructions).

#include "algorithms/multi_dfc.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <vector>

#include "algorithms/pattern_table.h"

namespace mb {
namespace {

inline uint32_t Load16(const unsigned char* p) {
  uint16_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// The index of the four characters at p in the long classes' filter.
inline uint32_t Hash4(const unsigned char* p) {
  uint32_t v;
  std::memcpy(&v, p, sizeof v);
  return (v * 0x9E3779B1u) >> 16;
}

// The index of the eight characters at p in the longest class's filter.
inline uint32_t Hash8(const unsigned char* p) {
  uint64_t v;
  std::memcpy(&v, p, sizeof v);
  return static_cast<uint32_t>((v * 0x9E3779B97F4A7C15ull) >> 48);
}

const unsigned char* Data(const std::string& s) {
  return reinterpret_cast<const unsigned char*>(s.data());
}

class TBitmap {
 public:
  explicit TBitmap(std::size_t bits) : words_((bits + 63) / 64, 0) {}
  void Set(uint32_t i) { words_[i >> 6] |= uint64_t{1} << (i & 63); }
  bool Test(uint32_t i) const { return (words_[i >> 6] >> (i & 63) & 1) != 0; }

 private:
  std::vector<uint64_t> words_;
};

// The patterns of each length class, by their numbers.
std::array<std::vector<int32_t>, 4> Classes(const TPatternList& patterns) {
  std::array<std::vector<int32_t>, 4> classes;
  for (std::size_t k = 0; k < patterns.size(); ++k) {
    const std::size_t length = patterns[k].size();
    const int c = length >= 8 ? 3 : length >= 4 ? 2 : length >= 2 ? 1 : 0;
    classes[static_cast<std::size_t>(c)].push_back(static_cast<int32_t>(k));
  }
  return classes;
}

class TDfc {
 public:
  explicit TDfc(const TPatternList& patterns)
      : classes_(Classes(patterns)),
        first_(1u << 16),
        single_(256),
        short_(1u << 16),
        long_(1u << 16),
        longest_(1u << 16),
        table1_(patterns, classes_[0]),
        table2_(patterns, classes_[1]),
        table4_(patterns, classes_[2]),
        table8_(patterns, classes_[3]) {
    for (const std::string& pattern : patterns) {
      const unsigned char* p = Data(pattern);
      if (pattern.size() == 1) {
        single_.Set(p[0]);
        for (uint32_t next = 0; next < 256; ++next) first_.Set(p[0] | next << 8);
        continue;
      }
      first_.Set(Load16(p));
      if (pattern.size() < 4)
        short_.Set(Load16(p));
      else if (pattern.size() < 8)
        long_.Set(Hash4(p));
      else
        longest_.Set(Hash8(p));
    }
  }

  // The hits at every text position. The first filter runs over a block of
  // positions without a branch, writing the positions that pass into a
  // buffer, which the classes' filters and tables then take one by one.
  int64_t Search(const unsigned char* t, int64_t n, TMultiHitList* hits) const {
    std::array<uint32_t, kBlock> passed;
    int64_t found = 0;
    for (int64_t base = 0; base + 1 < n; base += kBlock) {
      const int64_t end = std::min(base + kBlock, n - 1);
      std::size_t count = 0;
      for (int64_t i = base; i < end; ++i) {
        passed[count] = static_cast<uint32_t>(i - base);
        count += first_.Test(Load16(t + i)) ? 1 : 0;
      }
      for (std::size_t k = 0; k < count; ++k) found += Position(t, n, base + passed[k], hits);
    }
    if (n > 0 && !classes_[0].empty() && single_.Test(t[n - 1]))
      found += table1_.Verify(t, n, n - 1, hits);
    return found;
  }

 private:
  static constexpr int64_t kBlock = 4096;

  // The hits at position i, which has at least two characters.
  [[gnu::noinline]] int64_t Position(const unsigned char* t, int64_t n, int64_t i,
                                     TMultiHitList* hits) const {
    int64_t found = 0;
    if (!classes_[0].empty() && single_.Test(t[i])) found += table1_.Verify(t, n, i, hits);
    if (!classes_[1].empty() && short_.Test(Load16(t + i))) found += table2_.Verify(t, n, i, hits);
    if (n - i >= 4 && !classes_[2].empty() && long_.Test(Hash4(t + i)))
      found += table4_.Verify(t, n, i, hits);
    if (n - i >= 8 && !classes_[3].empty() && longest_.Test(Hash8(t + i)))
      found += table8_.Verify(t, n, i, hits);
    return found;
  }

  std::array<std::vector<int32_t>, 4> classes_;
  TBitmap first_, single_, short_, long_, longest_;
  TPatternTable<1> table1_;
  TPatternTable<2> table2_;
  TPatternTable<4> table4_;
  TPatternTable<8> table8_;
};

}  // namespace

bool DFCSearch(std::string_view text, const TPatternList& patterns, TMultiHitList* hits) {
  if (patterns.empty()) return true;
  const TDfc dfc(patterns);
  const int64_t found = dfc.Search(reinterpret_cast<const unsigned char*>(text.data()),
                                   static_cast<int64_t>(text.size()), hits);
#if defined(__GNUC__)
  // Keeps the search when nobody collects its hits.
  asm volatile("" : : "r"(found));
#else
  (void)found;
#endif
  return true;
}

}  // namespace mb
