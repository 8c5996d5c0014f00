#pragma once
// Hit records of the three search kinds and the comparisons by which a run
// checks the algorithms against each other.

#include <cstdint>
#include <vector>

namespace mb {

// 1-based start positions of exact occurrences, in the order reported.
using TPositionList = std::vector<int32_t>;

// A growable array of 32-bit signed integers, used by the exact algorithms'
// tables and by the detail samples.
using TIntArray = std::vector<int32_t>;

// Hit of the multi-pattern search: which pattern (0-based) starts where (1-based).
struct TTreffer {
  int32_t PatternIndex = 0;
  int32_t Position = 0;
  friend bool operator==(const TTreffer&, const TTreffer&) = default;
};

// Hit of the approximate search: where the match ends (1-based) and with how
// many errors.
struct TApproxTreffer {
  int32_t Position = 0;
  int32_t Errors = 0;
  friend bool operator==(const TApproxTreffer&, const TApproxTreffer&) = default;
};

using TMultiHitList = std::vector<TTreffer>;
using TApproxHitList = std::vector<TApproxTreffer>;

// Order-sensitive equality; an absent list (nullptr) equals only another absent one.
bool CompareHitLists(const TPositionList* a, const TPositionList* b);
bool CompareMultiHitLists(const TMultiHitList* a, const TMultiHitList* b);
bool CompareApproxHitLists(const TApproxHitList* a, const TApproxHitList* b);

// Sort order of multi-pattern hits: by Position, then by PatternIndex; -1, 0 or +1.
int CompareTreffer(const TTreffer& a, const TTreffer& b);

}  // namespace mb
