#pragma once
// The tables of the three catalogues, selected by search kind (0, 1, 2).

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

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

// The map colour of extra entry e (a plug-in, after the catalogue's): none of
// the catalogues' colours, nor black or white; the palette repeats after its
// twelfth colour.
TColor ExtraEntryColor(std::size_t e);

// The map colours of kind's catalogue followed by those of `extras` extra entries.
std::vector<TColor> ColorsWithExtras(int32_t kind, std::size_t extras);

}  // namespace mb
