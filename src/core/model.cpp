#include "core/model.h"

#include "core/kind_state.h"

namespace mb {

namespace {

template <class Kind>
void InitKind(TKindState<Kind>& state) {
  const TSettings& s = state.Settings;
  MapCellSize(s.MaxM, s.MaxSigma, state.CellWidth, state.CellHeight);
  state.Statistics.Resize(s.MaxM, s.MaxSigma);
  for (int32_t sigma = 2; sigma <= s.MaxSigma; ++sigma)
    for (int32_t m = 1; m <= s.MaxM; ++m) state.Statistics(m, sigma).fill(0);
  state.Extra.Clear();
}

}  // namespace

void MapCellSize(int32_t maxM, int32_t maxSigma, int32_t& width, int32_t& height) {
  width = static_cast<int32_t>(500.0 / maxM);
  height = static_cast<int32_t>(500.0 / (maxSigma - 1));
  width = height = std::min(width, height);
}

void InitGlobalArrays(TModel& model, int32_t kind) {
  VisitKind(model, kind, [](auto& state) { InitKind(state); });
  ForEachKind(
      [&](auto k) { model.State<decltype(k)>().SelM = model.State<decltype(k)>().SelSigma = 0; });
}

void TModel::InitAll() {
  ForEachKind([this](auto k) { InitGlobalArrays(*this, decltype(k)::Kind); });
}

}  // namespace mb
