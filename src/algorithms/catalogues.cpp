#include "algorithms/catalogues.h"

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

}  // namespace mb
