#pragma once

#include <cmath>
#include <cstdint>

namespace mb {

// Rounds to the nearest integer, halves to even (the default IEEE rounding mode).
inline int64_t RoundHalfEven(long double value) {
  return static_cast<int64_t>(std::nearbyintl(value));
}

}  // namespace mb
