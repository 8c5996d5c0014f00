// The JSON result reader on arbitrary bytes: it must refuse or read without
// touching memory outside the data; a refused file leaves the model as it
// was, and an accepted one gives settings inside the controls' ranges and
// verdicts only for cells of the grid.

#include <cstdlib>
#include <string>

#include "core/kind_state.h"
#include "results/json_results.h"
#include "results/result_file.h"

namespace {

// The model as the result files of the three kinds would save it.
std::string Snapshot(const mb::TModel& model) {
  std::string bytes;
  for (int32_t kind = 0; kind < 3; ++kind) bytes += mb::ResultFileBytes(model, kind, 0);
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  mb::TModel model;
  const std::string before = Snapshot(model);
  mb::TJsonResult result;
  const std::string problem = mb::ParseJsonResult(bytes, model, result);
  if (!problem.empty()) {
    if (Snapshot(model) != before || !result.Outcomes.Empty()) std::abort();
    return 0;
  }
  const mb::TSettings& s = mb::SettingsOf(model, result.Kind);
  if (!(s == result.Settings) || s.MaxM < mb::kMinM || s.MaxM > mb::kMaxMLimit ||
      s.MaxSigma < mb::kMinSigma || s.MaxSigma > mb::kMaxSigmaLimit || s.TextSize < 1 ||
      s.Iterations < mb::kMinIterations || s.Iterations > mb::kMaxIterations)
    std::abort();
  // Plug-in entries follow the catalogue's; the model holds a time row for each.
  const int n = mb::kAlgorithmCount[static_cast<std::size_t>(result.Kind)] +
                static_cast<int>(result.Plugins.size());
  if (result.Plugins.size() > mb::kMaxExtraEntries) std::abort();
  bool extras_fit = true;
  mb::VisitKind(model, result.Kind,
                [&](const auto& state) { extras_fit = state.Extra.Names() == result.Plugins; });
  if (!extras_fit) std::abort();
  for (int32_t m = 0; m <= mb::kMaxMLimit + 1; ++m)
    for (int32_t sigma = 0; sigma <= mb::kMaxSigmaLimit + 1; ++sigma) {
      const mb::TCellOutcome* o = result.Outcomes.Get(m, sigma);
      if (o == nullptr) continue;
      if (m < 1 || m > s.MaxM || sigma < 2 || sigma > s.MaxSigma || o->Best >= n) std::abort();
      for (int t : o->TiedWith)
        if (t < 0 || t >= n) std::abort();
    }
  return 0;
}
