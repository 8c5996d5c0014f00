#include "algorithms/exact_catalogue.h"

#include "algorithms/backward_dawg.h"
#include "algorithms/backward_oracle.h"
#include "algorithms/bit_parallel.h"
#include "algorithms/boyer_moore.h"
#include "algorithms/kmp.h"
#include "algorithms/naive_search.h"

namespace mb {

const TAlgorithmNames<TSimpleKind> SimpleAlgorithmNames = {
    "Pos",
    "Naiver Algorithmus",
    "Knuth-Morris-Pratt",
    "KMP (unrolled)",
    "Boyer-Moore",
    "Boyer-Moore (unrolled)",
    "QuickSearch (Sunday)",
    "Horspool (unrolled)",
    "Backward Dawg Matching (OOP)",
    "Backward Dawg Matching",
    "Backward Oracle Matching (BOM)",
    "Shift-Or",
    "Shift-And",
    "BNDM",
};

const std::array<TColor, 14> SimpleAlgorithmColors = {{
    {255, 255, 0},    // yellow
    {255, 255, 255},  // white
    {192, 192, 192},  // silver
    {128, 128, 128},  // grey
    {0, 255, 0},      // lime
    {0, 128, 0},      // green
    {0, 0, 255},      // blue
    {166, 202, 240},  // sky blue
    {128, 0, 0},      // maroon
    {255, 0, 0},      // red
    {255, 128, 0},    // orange
    {128, 0, 128},    // purple
    {196, 0, 190},    // violet
    {255, 0, 255},    // fuchsia
}};

namespace {
constexpr TColor kBlack{0, 0, 0}, kBlue{0, 0, 255}, kRed{255, 0, 0}, kGreen{0, 128, 0};
}  // namespace

const std::array<TColor, 14> SimpleLineColors = {kBlack, kBlack, kBlack, kBlack, kBlue,
                                                 kBlue,  kBlue,  kBlue,  kRed,   kRed,
                                                 kRed,   kGreen, kGreen, kGreen};

const std::array<uint8_t, 14> SimpleMarkers = {0, 1, 2, 3, 0, 1, 2, 3, 0, 2, 3, 1, 2, 3};

int32_t StandardSearch(std::string_view text, std::string_view pattern, TPositionList* list) {
  const std::size_t first = text.find(pattern);
  if (first == std::string_view::npos) return 0;
  // The walk over all occurrences runs with or without a list, so the measured
  // work does not depend on whether hits are collected. p is 0-based; the walk
  // ends once an occurrence starts at the last character.
  const std::size_t n = text.size();
  for (std::size_t p = first; p != std::string_view::npos; p = text.find(pattern, p + 1)) {
    if (list != nullptr) list->push_back(static_cast<int32_t>(p + 1));
    if (p + 1 >= n) break;
  }
  return static_cast<int32_t>(first + 1);
}

namespace {

constexpr TExactRoutine kRoutines[14] = {
    StandardSearch,   NaiveSearch,
    KMPSearch,        KMPUnrolledSearch,
    BoyerMooreSearch, BoyerMooreUnrolledSearch,
    QuickSearch,      HorspoolUnrolledSearch,
    BDMObjectSearch,  BDMSearch,
    BOMSearch,        ShiftOrSearch,
    ShiftAndSearch,   BNDMSearch,
};

}  // namespace

bool ExecuteSimpleAlgorithm(std::string_view text, std::string_view pattern, uint8_t index,
                            TPositionList* list) {
  if (index >= kSimpleAlgorithmCount || pattern.empty()) return false;
  return kRoutines[index](text, pattern, list) >= 0;
}

}  // namespace mb
