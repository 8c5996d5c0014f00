#pragma once
// The three search kinds and what the generic model and run need to know of
// each: the number of algorithms, the default of the best-algorithm choice and
// the hit record.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/hits.h"

namespace mb {

enum TSearchKind : int32_t { kSimpleKind = 0, kMultiKind = 1, kApproxKind = 2 };

struct TSimpleKind {
  static constexpr TSearchKind Kind = kSimpleKind;
  static constexpr std::size_t N = 14;
  static constexpr int DefaultAlgorithm = 1;  // "Naiver Algorithmus"
  using Hit = int32_t;
};

struct TMultiKind {
  static constexpr TSearchKind Kind = kMultiKind;
  static constexpr std::size_t N = 9;
  static constexpr int DefaultAlgorithm = 0;  // "Naiver Algorithmus"
  using Hit = TTreffer;
};

struct TApproxKind {
  static constexpr TSearchKind Kind = kApproxKind;
  static constexpr std::size_t N = 4;
  static constexpr int DefaultAlgorithm = 0;  // "Dynamische Programmierung"
  using Hit = TApproxTreffer;
};

// "exact", "multi", "approx": the kind's word on the command line and in
// result files; "" for another number.
constexpr const char* KindWord(int32_t kind) {
  switch (kind) {
    case kSimpleKind:
      return "exact";
    case kMultiKind:
      return "multi";
    case kApproxKind:
      return "approx";
    default:
      return "";
  }
}

// Number of algorithms of kind 0, 1, 2.
constexpr std::array<int, 3> kAlgorithmCount = {14, 9, 4};

template <class Kind>
using THitList = std::vector<typename Kind::Hit>;

// Display names of a kind's catalogue, in catalogue order.
template <class Kind>
using TAlgorithmNames = std::array<const char*, Kind::N>;

}  // namespace mb
