#include "results/compared_run.h"

#include <algorithm>

#include "algorithms/kind_registry.h"
#include "core/kind_state.h"
#include "results/atomic_file.h"
#include "results/csv_fields.h"
#include "results/json_results.h"
#include "results/result_file.h"

namespace mb {

TComparedRun ComparedGrid(const TModel& model, int32_t kind, std::vector<std::string>* plugins) {
  TComparedRun run;
  VisitKind(model, kind, [&](const auto& state) {
    const TSettings& s = state.Settings;
    run.MaxM = s.MaxM;
    run.MaxSigma = s.MaxSigma;
    // The catalogue's entries, then the plug-ins'.
    const std::size_t catalogue = state.Enabled.size();
    const std::vector<std::string>& extras = state.Extra.Names();
    if (plugins != nullptr) *plugins = extras;
    run.Algorithms = static_cast<int32_t>(catalogue + extras.size());
    run.Means.assign(static_cast<std::size_t>(s.MaxM) * static_cast<std::size_t>(s.MaxSigma - 1) *
                         static_cast<std::size_t>(run.Algorithms),
                     0);
    run.Enabled.assign(state.Enabled.begin(), state.Enabled.end());
    run.Enabled.resize(static_cast<std::size_t>(run.Algorithms), true);
    for (int32_t m = 1; m <= s.MaxM; ++m)
      for (int32_t sigma = 2; sigma <= s.MaxSigma; ++sigma) {
        for (std::size_t a = 0; a < catalogue; ++a)
          run.Means[run.MeanIndex(m, sigma, static_cast<int>(a))] = state.Statistics(m, sigma)[a];
        for (std::size_t e = 0; e < extras.size(); ++e)
          run.Means[run.MeanIndex(m, sigma, static_cast<int>(catalogue + e))] =
              state.Extra.Times(m, sigma)[e];
      }
  });
  return run;
}

std::string LoadComparedRun(const std::string& path, TLoadedRun& r) {
  r.Path = path;
  TModel model;
  if (EndsWith(path, ".json")) {
    r.Json = true;
    TJsonResult result;
    // The kind is known only once the file is read: room for the largest catalogue.
    TSampleGrid samples(kMaxMLimit, kMaxSigmaLimit,
                        *std::max_element(kAlgorithmCount.begin(), kAlgorithmCount.end()) +
                            static_cast<int32_t>(kMaxExtraEntries));
    const std::string error = ReadJsonResult(path, model, result, [&](const TJsonSample& s) {
      samples.Add(s.M, s.Sigma, s.Algorithm, s.Ns);
      r.Samples = true;
    });
    if (!error.empty()) return error;
    r.Kind = result.Kind;
    r.Settings = result.Settings;
    r.Context = std::move(result.Context);
    for (const TRowLabel& row : result.Rows) r.Texts.push_back(row.Text);
    r.Run = ComparedGrid(model, r.Kind, &r.Plugins);
    samples.Finish();
    r.Run.Samples = std::move(samples);
    r.Run.Outcomes = std::move(result.Outcomes);
    return "";
  }
  std::string bytes;
  const std::size_t limit =
      static_cast<std::size_t>(ResultFileSize(kSimpleKind, kMaxMLimit, kMaxSigmaLimit)) + 40;
  std::string error = ReadFilePrefix(path, limit, bytes);
  if (!error.empty()) return error;
  int32_t kind = 0;
  if (bytes.size() >= 4) {
    kind = static_cast<int32_t>(static_cast<unsigned char>(bytes[0]) |
                                static_cast<unsigned char>(bytes[1]) << 8 |
                                static_cast<unsigned char>(bytes[2]) << 16 |
                                static_cast<uint32_t>(static_cast<unsigned char>(bytes[3])) << 24);
    if (!IsSearchKind(kind)) kind = 0;  // refused below as a file of no known kind
  }
  TResultData data;
  error = ParseResultFile(bytes, kind, model, kDefaultScalePosition, data);
  if (!error.empty()) return path + ": " + error;
  ApplyResultData(model, data);
  r.Kind = kind;
  r.Settings = data.Settings;
  r.Run = ComparedGrid(model, r.Kind, &r.Plugins);
  return "";
}

}  // namespace mb
