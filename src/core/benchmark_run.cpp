#include "core/benchmark_run.h"

#include <algorithm>
#include <cstdio>

namespace mb {

namespace {

std::string OutOfRange(const char* field, int32_t value, int32_t low, int32_t high) {
  char buffer[256];
  std::snprintf(buffer, sizeof buffer,
                "Ung\u00fcltige Einstellung %s=%d (erlaubt %d bis %d). Durchlauf nicht gestartet.",
                field, value, low, high);
  return buffer;
}

}  // namespace

std::string RunSettingsProblem(TSearchKind kind, const TSettings& s, int32_t gridMaxM,
                               int32_t gridMaxSigma) {
  if (s.MaxM < kMinM || s.MaxM > kMaxMLimit) return OutOfRange("MaxM", s.MaxM, kMinM, kMaxMLimit);
  if (s.MaxSigma < kMinSigma || s.MaxSigma > kMaxSigmaLimit)
    return OutOfRange("MaxSigma", s.MaxSigma, kMinSigma, kMaxSigmaLimit);
  if (s.Iterations < kMinIterations || s.Iterations > kMaxIterations)
    return OutOfRange("Iterations", s.Iterations, kMinIterations, kMaxIterations);
  if (s.TextSize < 0 || s.TextSize > kLargestTextSize)
    return OutOfRange("TextSize", s.TextSize, 0, kLargestTextSize);
  std::string own;
  WithKind(kind, [&](auto k) {
    using Kind = decltype(k);
    if constexpr (Kind::OwnSetting != nullptr) {
      const int32_t value = s.*Kind::OwnSetting;
      if (value < Kind::OwnSettingMin || value > Kind::OwnSettingMax)
        own = OutOfRange(Kind::OwnSettingName, value, Kind::OwnSettingMin, Kind::OwnSettingMax);
    }
  });
  if (!own.empty()) return own;
  if (gridMaxM < s.MaxM || gridMaxSigma < s.MaxSigma)
    return "Ergebnisraster passt nicht zu den Einstellungen. Durchlauf nicht gestartet.";
  return "";
}

std::string RecordedCellProblem(int32_t m, int32_t sigma, const char* what) {
  return "Checkpoint does not fit this run at m " + std::to_string(m) + ", sigma " +
         std::to_string(sigma) + ": " + what;
}

std::string ExtraEntriesProblem(std::span<IExternalEntry* const> extras, TSearchKind kind) {
  const auto plugins = static_cast<std::size_t>(std::count_if(
      extras.begin(), extras.end(), [](const IExternalEntry* e) { return !e->Builtin(); }));
  if (plugins > kMaxPlugins)
    return "At most " + std::to_string(kMaxPlugins) + " plug-ins take part in a run, not " +
           std::to_string(plugins);
  if (extras.size() > kMaxExtraEntries)
    return "At most " + std::to_string(kMaxExtraEntries) +
           " entries beyond the catalogue take part in a run, not " + std::to_string(extras.size());
  for (const IExternalEntry* extra : extras)
    if (extra->Kind() != kind) return "Plug-in " + extra->Name() + " is of another search kind";
  return "";
}

std::string TakeRecordedCell(const TRecordedCell& recorded, int32_t m, int32_t sigma,
                             std::size_t width, std::vector<int64_t>& times,
                             std::vector<int64_t>& hits) {
  if (recorded.Times.size() != hits.size() * width || recorded.Hits.size() != hits.size())
    return RecordedCellProblem(m, sigma, "another number of iterations or algorithms");
  if (RandomGenerator().State() != recorded.StateAfter)
    return RecordedCellProblem(m, sigma, "other texts (another seed or other settings)");
  times.assign(recorded.Times.begin(), recorded.Times.end());
  hits.assign(recorded.Hits.begin(), recorded.Hits.end());
  return "";
}

}  // namespace mb

namespace mb {

std::string EmptyCheckLine(int64_t emptyCells, int64_t checkedCells) {
  return "Trefferpr\u00fcfung ohne Treffer in " + std::to_string(emptyCells) + " von " +
         std::to_string(checkedCells) + " Zellen";
}

std::string VerdictCountLine(const TCellStatistics::TCounts& counts) {
  return "Verdicts: " + std::to_string(counts.Decided) + " decided, " +
         std::to_string(counts.Equal) + " equal, " + std::to_string(counts.Tie) + " tie (of " +
         std::to_string(counts.Cells) + " cells)";
}

std::string CounterCostLine(double readNs, int64_t shortestNs) {
  char buffer[200];
  std::snprintf(buffer, sizeof buffer,
                "Warning: one clock reading costs %.0f ns, more than 1 %% of the shortest call "
                "(%lld ns); such calls are timed coarsely.",
                readNs, static_cast<long long>(shortestNs));
  return buffer;
}

}  // namespace mb
