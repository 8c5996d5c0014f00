#pragma once
// The tables of the three catalogues, selected by search kind (0, 1, 2).

#include <cstdint>
#include <span>

#include "core/color.h"

namespace mb {

struct TCatalogueTables {
  std::span<const char* const> Names;
  std::span<const TColor> Colors;      // map, bars, legend squares
  std::span<const TColor> LineColors;  // detail chart
  std::span<const uint8_t> Markers;    // detail chart
};

// The tables of kind; the exact catalogue's for any other value.
TCatalogueTables CatalogueOf(int32_t kind);

}  // namespace mb
