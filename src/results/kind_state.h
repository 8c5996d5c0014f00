#pragma once
// Reaching the state of a search kind given by its number.

#include <cstdint>
#include <span>

#include "core/model.h"

namespace mb {

// Calls f with the state of kind 0, 1 or 2 and returns true; returns false
// without calling f for any other number.
template <class F>
bool VisitKind(const TModel& model, int32_t kind, F&& f) {
  switch (kind) {
    case kSimpleKind:
      f(model.Simple);
      return true;
    case kMultiKind:
      f(model.Multi);
      return true;
    case kApproxKind:
      f(model.Approx);
      return true;
    default:
      return false;
  }
}

// The times of cell (m, sigma) of a grid, or nothing when the grid does not
// hold the cell.
template <class Kind>
std::span<const int64_t> CellTimes(const TGrid<Kind>& grid, int32_t m, int32_t sigma) {
  if (m < 0 || sigma < 0 || m > grid.MaxM() || sigma > grid.MaxSigma()) return {};
  return grid(m, sigma);
}

}  // namespace mb
