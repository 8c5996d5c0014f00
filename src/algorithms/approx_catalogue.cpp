#include "algorithms/approx_catalogue.h"

#include "core/run_case.h"

#include <charconv>

#include "algorithms/approx_dp.h"
#include "algorithms/approx_filter.h"
#include "algorithms/approx_nfa.h"

namespace mb {

const TAlgorithmNames<TApproxKind> ApproxAlgorithmNames = {
    "Dynamische Programmierung",
    "Simulierung eines NFAs",
    "Filter (Zeichen z\u00e4hlen, DP)",
    "Filter (Zeichen z\u00e4hlen, NFA)",
};

const std::array<TColor, 4> ApproxAlgorithmColors = {{
    {0, 0, 255},      // blue
    {128, 0, 0},      // maroon
    {166, 202, 240},  // sky blue
    {255, 0, 0},      // red
}};

const std::array<TColor, 4> ApproxLineColors = {{
    {0, 0, 0},    // black
    {255, 0, 0},  // red
    {0, 0, 0},    // black
    {255, 0, 0},  // red
}};

const std::array<uint8_t, 4> ApproxMarkers = {2, 2, 3, 3};

namespace {

constexpr TApproxRoutine kRoutines[4] = {ApproxDP, ApproxNFA, ApproxFilterDP, ApproxFilterNFA};

}  // namespace

bool ExecuteApproxAlgorithm(std::string_view text, std::string_view pattern, int32_t errorBound,
                            uint8_t index, TApproxHitList* list, uint8_t kMode) {
  if (index >= kApproxAlgorithmCount) return false;
  return kRoutines[index](text, pattern, errorBound, list, kMode) >= 0;
}

int32_t AllowedErrors(int32_t errorBound, std::size_t m, uint8_t kMode) {
  int64_t k = 0;
  if (kMode == kErrorsAbsolute) {
    k = errorBound;
  } else if (kMode == kErrorsPercent) {
    // 64 bits, so that a large error value cannot overflow; division truncates.
    k = static_cast<int64_t>(errorBound) * static_cast<int64_t>(m) / 100;
  }
  if (k < 0 || k >= static_cast<int64_t>(m)) return -1;
  return static_cast<int32_t>(k);
}

void PatternCharCounts(std::string_view pattern, std::array<int32_t, 256>& counts) {
  counts.fill(0);
  for (const char ch : pattern) ++counts[static_cast<unsigned char>(ch)];
}

std::string ApproxHitsText(const TApproxHitList* list) {
  return list == nullptr ? std::string() : ApproxHitsLine(*list);
}

}  // namespace mb
