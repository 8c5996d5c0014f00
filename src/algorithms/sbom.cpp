// SBOM, set backward oracle matching (C. Allauzen, M. Crochemore,
// M. Raffinot, "Factor oracle: a suffix automaton for pattern matching",
// SOFSEM 1999; Navarro and Raffinot, "Flexible Pattern Matching in Strings",
// 2002, section 3.4.2). The oracle is built over the first MinLength
// characters of every pattern, reversed. A window of MinLength characters is
// read from its right end leftwards; the oracle recognises every factor of
// the words, so a character without an edge proves that no pattern starts at
// or before it within the window. Reading the whole window reaches a node
// whose Outputs are candidates: the patterns are verified forwards over their
// whole length, a text position beyond the text counting as a difference.
//
// Window shift: after a failure on the window character at offset i + 1 the
// next window starts at that character, one position short of the textbook
// shift past it (never skipping anything, at least one position). After a
// full read or a failure on the window's first character the window moves by
// one.
//
// Layout: the oracle is built on the trie's nodes and then copied into one
// flat array (TFlatTrie), columns only for the bytes of the words, so a step
// is one load from a small table and no pointer is followed.
//
// Cost: the oracle has the trie's nodes, at most P * MinLength + 1 for P
// patterns, built in O(256 P MinLength); the search is O(n * longest pattern)
// in the worst case.

#include "algorithms/sbom.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <vector>

#include "algorithms/multi_loops.h"
#include "automata/multi_oracle.h"

namespace mb {
namespace {

// The prefix table reads up to this many characters and has at most this
// many entries (2 bytes each, so it stays in the first-level cache).
constexpr int32_t kMaxPrefixDepth = 6;
constexpr int64_t kPrefixCells = 16384;

// The patterns listed at index in outputs that occur at the 0-based text
// position w.
[[gnu::noinline]] void Verify(const unsigned char* t, int64_t n, int64_t w, const int32_t* list,
                              const TPatternList& patterns, TMultiHitList* hits) {
  const int32_t count = list[0];
  for (int32_t k = 1; k <= count; ++k) {
    const int32_t index = list[k];
    const std::string& pattern = patterns[static_cast<std::size_t>(index)];
    const auto length = static_cast<int64_t>(pattern.size());
    const auto* p = reinterpret_cast<const unsigned char*>(pattern.data());
    const int64_t limit = std::min(length, n - w);
    int64_t j = 0;
    while (j < limit && p[j] == t[w + j]) ++j;
    if (j == length && hits != nullptr) hits->push_back({index, static_cast<int32_t>(w + 1)});
  }
}

// Reads the window at w from its character i (1-based within the window)
// leftwards, starting at node, and returns the next window: the oracle's shift
// after a failure, a full read or a failure on the first character.
inline int64_t FinishWindow(const unsigned char* t, int64_t n, int64_t w, int64_t i,
                            TFlatTrie::TRow node, const TFlatTrie& flat,
                            const TPatternList& patterns, TMultiHitList* hits) {
  if (i >= 1 && node == flat.Root()) node = flat.First(t[w + --i]);
  while (i >= 1 && node != nullptr) {
    node = TFlatTrie::Next(node, flat.Column[t[w + i - 1]]);
    --i;
  }
  if (i > 0) return w + i;
  if (node != nullptr && flat.HasOutputs(node))
    Verify(t, n, w, flat.OutputsOf(node), patterns, hits);
  return w + 1;
}

// The first D steps of every window from one table: for the window's last D
// characters, the window's shift when the oracle fails on the k-th of them
// (MinLength - k, or 1 where that is the window's first character), or 0 and
// the node reached after all D. The skip loop (SkipWindows) takes the
// most frequent shift of the table as its step; a 0 has the window read on
// from that node.
template <int D>
[[gnu::noinline]] void ScanWithPrefixTable(const unsigned char* t, int64_t n, int32_t minLength,
                                           const TFlatTrie& flat, const TPatternList& patterns,
                                           TMultiHitList* hits) {
  const int32_t width = flat.Width;
  std::array<std::array<int32_t, 256>, D> digit{};  // column times width^(k - 1)
  int32_t cells = 1;
  for (int k = 0; k < D; ++k) {
    for (int c = 0; c < 256; ++c) digit[k][static_cast<std::size_t>(c)] = flat.Column[c] * cells;
    cells *= width;
  }
  std::vector<uint16_t> prefixShifts(static_cast<std::size_t>(cells));
  std::vector<TFlatTrie::TRow> prefixNodes(static_cast<std::size_t>(cells), nullptr);
  std::vector<int32_t> frequency(static_cast<std::size_t>(minLength), 0);
  for (int32_t cell = 0; cell < cells; ++cell) {
    TFlatTrie::TRow node = flat.Root();
    int32_t shift = 0;
    for (int32_t k = 1, rest = cell; k <= D; ++k, rest /= width) {
      node = TFlatTrie::Next(node, rest % width);
      if (node == nullptr) {
        shift = std::max(minLength - k, 1);
        break;
      }
    }
    prefixShifts[static_cast<std::size_t>(cell)] = static_cast<uint16_t>(shift);
    prefixNodes[static_cast<std::size_t>(cell)] = node;
    ++frequency[static_cast<std::size_t>(shift)];
  }
  frequency[0] = 0;
  const int64_t step = std::max_element(frequency.begin(), frequency.end()) - frequency.begin();
  const uint16_t* const shifts = prefixShifts.data();
  auto cellAt = [&](int64_t at) {
    const unsigned char* last = t + at + minLength - 1;
    int32_t cell = 0;
    for (int k = 0; k < D; ++k) cell += digit[k][last[-k]];
    return cell;
  };
  auto shiftAt = [&](int64_t at) -> int64_t { return shifts[cellAt(at)]; };

  int64_t w = SkipWindows(0, n - minLength, step, shiftAt, [&](int64_t at) {
    const TFlatTrie::TRow node = prefixNodes[static_cast<std::size_t>(cellAt(at))];
    return FinishWindow(t, n, at, minLength - D, node, flat, patterns, hits);
  });
  while (w <= n - minLength)
    w = FinishWindow(t, n, w, minLength, flat.Root(), flat, patterns, hits);
}

// The deepest prefix table of at most kPrefixCells entries and at most
// MinLength characters, or 0 where not even two characters fit.
int32_t PrefixDepth(int32_t width, int32_t minLength) {
  if (minLength - 1 > UINT16_MAX) return 0;
  int32_t depth = 0;
  int64_t cells = 1;
  while (depth < kMaxPrefixDepth && depth < minLength && cells * width <= kPrefixCells) {
    cells *= width;
    ++depth;
  }
  return depth >= 2 ? depth : 0;
}

}  // namespace

bool SBOMSearch(std::string_view text, const TPatternList& patterns, TMultiHitList* hits) {
  int32_t minLength = INT32_MAX;
  for (const std::string& p : patterns)
    minLength = std::min(minLength, static_cast<int32_t>(p.size()));
  TPatternList words;
  words.reserve(patterns.size());
  for (const std::string& p : patterns)
    words.emplace_back(std::make_reverse_iterator(p.begin() + minLength), p.rend());
  TFlatTrie flat;
  {
    TMultiOracle oracle;
    oracle.BuildOracle(words);
    FlattenTrie(oracle, words, flat);
  }
  words = {};

  const auto* t = reinterpret_cast<const unsigned char*>(text.data());
  const auto n = static_cast<int64_t>(text.size());
  using TScan = void (*)(const unsigned char*, int64_t, int32_t, const TFlatTrie&,
                         const TPatternList&, TMultiHitList*);
  constexpr TScan kScans[kMaxPrefixDepth + 1] = {
      nullptr,
      nullptr,
      ScanWithPrefixTable<2>,
      ScanWithPrefixTable<3>,
      ScanWithPrefixTable<4>,
      ScanWithPrefixTable<5>,
      ScanWithPrefixTable<6>,
  };
  if (const int32_t depth = PrefixDepth(flat.Width, minLength); depth > 0) {
    kScans[depth](t, n, minLength, flat, patterns, hits);
    return true;
  }
  int64_t w = 0;  // the window covers the 1-based positions w + 1 .. w + minLength
  while (w <= n - minLength)
    w = FinishWindow(t, n, w, minLength, flat.Root(), flat, patterns, hits);
  return true;
}

}  // namespace mb
