#include "runs/detail_runs.h"

#include "algorithms/kind_registry.h"

namespace mb {

template <class Kind>
void MeasureKindDetails(TDetailModel& model, IDetailHost& host, TPatternSource patterns,
                        const TTextRow* text, TDetailExtraSeries* extras) {
  const TErrorSink errors = [&host](std::string_view message) { host.Error(message); };
  MeasureDetails<Kind>(
      model.State<Kind>(), model.DetailRunning, host,
      [&errors](const TRunCase& c, int index) {
        return ExecuteEntry<Kind>(c, index, nullptr, &errors);
      },
      patterns, text, extras, /*guarded=*/true);
}

void MeasureSimpleDetails(TDetailModel& model, IDetailHost& host, TPatternSource patterns,
                          const TTextRow* text, TDetailExtraSeries* extras) {
  MeasureKindDetails<TSimpleKind>(model, host, patterns, text, extras);
}

void MeasureMultiDetails(TDetailModel& model, IDetailHost& host, TPatternSource patterns,
                         const TTextRow* text, TDetailExtraSeries* extras) {
  MeasureKindDetails<TMultiKind>(model, host, patterns, text, extras);
}

void MeasureApproxDetails(TDetailModel& model, IDetailHost& host, TPatternSource patterns,
                          const TTextRow* text, TDetailExtraSeries* extras) {
  MeasureKindDetails<TApproxKind>(model, host, patterns, text, extras);
}

bool RunDetailMeasurement(TDetailModel& model, int32_t kind, IDetailHost& host,
                          TPatternSource patterns, const TTextRow* text,
                          TDetailExtraSeries* extras) {
  if (model.DetailRunning || !IsSearchKind(kind)) return false;
  model.DetailRunning = true;
  WithKind(kind,
           [&](auto k) { MeasureKindDetails<decltype(k)>(model, host, patterns, text, extras); });
  model.DetailRunning = false;
  return true;
}

}  // namespace mb
