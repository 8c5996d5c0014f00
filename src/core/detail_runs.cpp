#include "core/detail_runs.h"

#include "algorithms/approx_catalogue.h"
#include "algorithms/exact_catalogue.h"
#include "algorithms/multi_catalogue.h"

namespace mb {

void MeasureSimpleDetails(TDetailModel& model, IDetailHost& host, TPatternSource patterns,
                          const TTextRow* text, TDetailExtraSeries* extras) {
  MeasureDetails<TSimpleKind>(
      model.Simple, model.DetailRunning, host,
      [](const TRunCase& c, int index) {
        return ExecuteSimpleAlgorithm(c.Text, c.Pattern, static_cast<uint8_t>(index), nullptr);
      },
      patterns, text, extras);
}

void MeasureMultiDetails(TDetailModel& model, IDetailHost& host, TPatternSource patterns,
                         const TTextRow* text, TDetailExtraSeries* extras) {
  const TErrorSink errors = [&host](std::string_view message) { host.Error(message); };
  MeasureDetails<TMultiKind>(
      model.Multi, model.DetailRunning, host,
      [&errors](const TRunCase& c, int index) {
        return ExecuteMultiAlgorithm(c.Text, c.Patterns, static_cast<uint8_t>(index), nullptr,
                                     &errors);
      },
      patterns, text, extras);
}

void MeasureApproxDetails(TDetailModel& model, IDetailHost& host, TPatternSource patterns,
                          const TTextRow* text, TDetailExtraSeries* extras) {
  MeasureDetails<TApproxKind>(
      model.Approx, model.DetailRunning, host,
      [](const TRunCase& c, int index) {
        return ExecuteApproxAlgorithm(c.Text, c.Pattern, c.ErrorQuote, static_cast<uint8_t>(index),
                                      nullptr, kErrorsPercent);
      },
      patterns, text, extras);
}

bool RunDetailMeasurement(TDetailModel& model, int32_t kind, IDetailHost& host,
                          TPatternSource patterns, const TTextRow* text,
                          TDetailExtraSeries* extras) {
  if (model.DetailRunning || kind < kSimpleKind || kind > kApproxKind) return false;
  model.DetailRunning = true;
  if (kind == kSimpleKind) MeasureSimpleDetails(model, host, patterns, text, extras);
  if (kind == kMultiKind) MeasureMultiDetails(model, host, patterns, text, extras);
  if (kind == kApproxKind) MeasureApproxDetails(model, host, patterns, text, extras);
  model.DetailRunning = false;
  return true;
}

}  // namespace mb
