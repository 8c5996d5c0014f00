#include "core/run_summary.h"

#include "core/format.h"

namespace mb {

int64_t SearchedBytes(const TSettings& s) {
  // Unsigned arithmetic: values from a hostile file may overflow, which must
  // wrap rather than be undefined.
  const uint64_t bytes = static_cast<uint64_t>(static_cast<int64_t>(s.TextSize)) *
                         static_cast<uint64_t>(static_cast<int64_t>(s.MaxSigma) - 1) *
                         static_cast<uint64_t>(static_cast<int64_t>(s.MaxM)) *
                         static_cast<uint64_t>(static_cast<int64_t>(s.Iterations));
  return static_cast<int64_t>(bytes);
}

std::string RunSummaryOf(const TSettings& settings, int64_t runTimeMs) {
  return "Ben\u00f6tigte Zeit: " + FormatDuration(false, runTimeMs / 1000) +
         "\r\nDurchsuchter Text: " + FormatByteSize(SearchedBytes(settings));
}

std::string RunSummary(const TModel& model) {
  switch (model.SearchMode) {
    case kMultiKind:
      return RunSummaryOf(model.Multi.Settings, model.Multi.RunTime);
    case kApproxKind:
      return RunSummaryOf(model.Approx.Settings, model.Approx.RunTime);
    default:
      return RunSummaryOf(model.Simple.Settings, model.Simple.RunTime);
  }
}

}  // namespace mb
