#include "core/run_summary.h"

#include "core/kind_state.h"

#include "core/format.h"

namespace mb {

int64_t SearchedBytes(const TSettings& s, int64_t cells) {
  // Unsigned arithmetic: values from a hostile file may overflow, which must
  // wrap rather than be undefined.
  const uint64_t bytes = static_cast<uint64_t>(static_cast<int64_t>(s.TextSize)) *
                         static_cast<uint64_t>(cells) *
                         static_cast<uint64_t>(static_cast<int64_t>(s.Iterations));
  return static_cast<int64_t>(bytes);
}

namespace {

// Cells of the whole grid, wrapping like the products above.
int64_t GridCells(const TSettings& s) {
  return static_cast<int64_t>(static_cast<uint64_t>(static_cast<int64_t>(s.MaxSigma) - 1) *
                              static_cast<uint64_t>(static_cast<int64_t>(s.MaxM)));
}

}  // namespace

int64_t SearchedBytes(const TSettings& s) {
  return SearchedBytes(s, GridCells(s));
}

std::string RunSummaryOf(const TSettings& settings, int64_t runTimeMs, int64_t cells) {
  return "Ben\u00f6tigte Zeit: " + FormatDuration(false, runTimeMs / 1000) +
         "\r\nDurchsuchter Text: " + FormatByteSize(SearchedBytes(settings, cells));
}

std::string RunSummaryOf(const TSettings& settings, int64_t runTimeMs) {
  return RunSummaryOf(settings, runTimeMs, GridCells(settings));
}

std::string RunSummary(const TModel& model) {
  std::string summary;
  VisitKind(model, IsSearchKind(model.SearchMode) ? model.SearchMode : kSimpleKind,
            [&](const auto& state) { summary = RunSummaryOf(state.Settings, state.RunTime); });
  return summary;
}

}  // namespace mb
