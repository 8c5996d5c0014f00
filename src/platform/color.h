#pragma once

#include <cstdint>

namespace mb {

// An RGB colour with 8 bits per component.
struct TColor {
  uint8_t R = 0, G = 0, B = 0;
  friend bool operator==(const TColor&, const TColor&) = default;
};

}  // namespace mb
