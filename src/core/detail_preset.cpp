#include "core/detail_preset.h"

namespace mb {

namespace {

template <class Kind>
void CopyGrid(TDetailKindState<Kind>& state, const TGrid<Kind>& grid) {
  const TDetailSettings& s = state.Settings;
  for (int32_t v = 1; v <= s.VarValue; ++v) {
    const int32_t m = s.Modus == 0 ? v : s.ConstValue;
    const int32_t sigma = s.Modus == 0 ? s.ConstValue : v;
    const bool inside = m >= 0 && sigma >= 0 && m <= grid.MaxM() && sigma <= grid.MaxSigma();
    for (std::size_t i = 0; i < Kind::N; ++i)
      state.Medians[static_cast<std::size_t>(v)][i] =
          inside ? NanosecondsToDetailTime(grid(m, sigma)[i]) : 0;
  }
}

// The varying and the fixed value of a row (sigma fixed, m = 1..MaxM) or a
// column (m fixed, sigma = 2..MaxSigma) of a kind's grid.
template <class Kind>
void RowOrColumn(const TKindState<Kind>& state, bool row, int32_t& varValue, int32_t& constValue) {
  varValue = row ? state.Settings.MaxM : state.Settings.MaxSigma;
  constValue = row ? state.SelSigma : state.SelM;
}

int32_t Preset(TDetailModel& details, const TModel& model, bool row) {
  const int32_t modus = row ? 0 : 1;
  int32_t var_value = 0, const_value = 0;
  switch (model.SearchMode) {
    case kMultiKind: {
      const TSettings& s = model.Multi.Settings;
      RowOrColumn(model.Multi, row, var_value, const_value);
      PresetMultiDetails(details, model.Multi.Statistics, modus, var_value, const_value, s.Count,
                         s.TextSize);
      return kMultiKind;
    }
    case kApproxKind: {
      const TSettings& s = model.Approx.Settings;
      RowOrColumn(model.Approx, row, var_value, const_value);
      PresetApproxDetails(details, model.Approx.Statistics, modus, var_value, const_value,
                          s.ErrorQuote, s.TextSize);
      return kApproxKind;
    }
    default:
      RowOrColumn(model.Simple, row, var_value, const_value);
      PresetSimpleDetails(details, model.Simple.Statistics, modus, var_value, const_value,
                          model.Simple.Settings.TextSize);
      return kSimpleKind;
  }
}

}  // namespace

void PresetSimpleDetails(TDetailModel& details, const TStatistics& grid, int32_t modus,
                         int32_t varValue, int32_t constValue, int32_t textSize) {
  details.DetailRunning = false;
  InitSimpleDetails(details, modus, varValue, constValue, textSize);
  CopyGrid(details.Simple, grid);
}

void PresetMultiDetails(TDetailModel& details, const TMultiStatistics& grid, int32_t modus,
                        int32_t varValue, int32_t constValue, int32_t count, int32_t textSize) {
  details.DetailRunning = false;
  InitMultiDetails(details, modus, varValue, constValue, count, textSize);
  CopyGrid(details.Multi, grid);
}

void PresetApproxDetails(TDetailModel& details, const TApproxStatistics& grid, int32_t modus,
                         int32_t varValue, int32_t constValue, int32_t errorQuote,
                         int32_t textSize) {
  details.DetailRunning = false;
  InitApproxDetails(details, modus, varValue, constValue, errorQuote, textSize);
  CopyGrid(details.Approx, grid);
}

int32_t PresetDetailsForRow(TDetailModel& details, const TModel& model) {
  return Preset(details, model, true);
}

int32_t PresetDetailsForColumn(TDetailModel& details, const TModel& model) {
  return Preset(details, model, false);
}

}  // namespace mb
