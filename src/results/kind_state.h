#pragma once
// Reaching the state of a search kind given by its number.

#include <cstdint>
#include <span>
#include <type_traits>

#include "core/model.h"

namespace mb {

// Calls f with the state of kind 0, 1 or 2 (const where the model is) and
// returns true; returns false without calling f for any other number.
template <class Model, class F>
requires std::is_same_v<std::remove_const_t<Model>, TModel>
bool VisitKind(Model& model, int32_t kind, F&& f) {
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
