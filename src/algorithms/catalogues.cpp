#include "algorithms/catalogues.h"

#include <iterator>

#include "algorithms/approx_catalogue.h"
#include "algorithms/exact_catalogue.h"
#include "algorithms/multi_catalogue.h"

namespace mb {

TCatalogueTables CatalogueOf(int32_t kind) {
  switch (kind) {
    case kMultiKind:
      return {MultiAlgorithmNames, MultiAlgorithmColors, MultiLineColors, MultiMarkers};
    case kApproxKind:
      return {ApproxAlgorithmNames, ApproxAlgorithmColors, ApproxLineColors, ApproxMarkers};
    default:
      return {SimpleAlgorithmNames, SimpleAlgorithmColors, SimpleLineColors, SimpleMarkers};
  }
}

TColor ExtraEntryColor(std::size_t e) {
  static constexpr TColor kPalette[] = {
      {0, 128, 128},    // teal
      {0, 255, 255},    // cyan
      {0, 0, 128},      // navy
      {128, 128, 0},    // olive
      {255, 175, 200},  // pink
      {140, 80, 20},    // brown
      {240, 230, 140},  // khaki
      {60, 90, 90},     // slate
      {150, 250, 150},  // mint
      {200, 150, 255},  // lavender
      {90, 40, 0},      // dark brown
      {255, 215, 120},  // apricot
  };
  return kPalette[e % std::size(kPalette)];
}

std::vector<TColor> ColorsWithExtras(int32_t kind, std::size_t extras) {
  const std::span<const TColor> catalogue = CatalogueOf(kind).Colors;
  std::vector<TColor> colors(catalogue.begin(), catalogue.end());
  for (std::size_t e = 0; e < extras; ++e) colors.push_back(ExtraEntryColor(e));
  return colors;
}

}  // namespace mb
