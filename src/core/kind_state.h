#pragma once
// Reaching the state of a search kind given by its number.

#include <cstdint>
#include <span>

#include "core/kinds.h"
#include "core/model.h"

namespace mb {

// Calls f with the state of kind 0, 1 or 2 of a model (the main model or
// the detail model; const where the model is) and returns true; returns false
// without calling f for any other number.
template <class Model, class F>
bool VisitKind(Model& model, int32_t kind, F&& f) {
  return WithKind(kind, [&](auto k) { f(model.template State<decltype(k)>()); });
}

// The times of cell (m, sigma) of a grid, or nothing when the grid does not
// hold the cell.
template <class Kind>
std::span<const int64_t> CellTimes(const TGrid<Kind>& grid, int32_t m, int32_t sigma) {
  if (m < 0 || sigma < 0 || m > grid.MaxM() || sigma > grid.MaxSigma()) return {};
  return grid(m, sigma);
}

}  // namespace mb
