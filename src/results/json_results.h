#pragma once
// Results of a run in Google Benchmark's JSON output format (the layout its
// --benchmark_out_format=json writes), so that its comparison tools and the
// dashboards that read that format work on MatchBench runs unchanged.
//
// Layout: a "context" block (date, host, processor, caches, build type, the
// program's version, and this run's kind, seed, settings and options), then
// "benchmarks": one entry per timed sample ("run_type": "iteration", named
// "KIND/ALGORITHM/m:M/sigma:S", "repetition_index" its iteration), streamed
// to the file as the run goes, and after them per cell and algorithm the
// aggregates mean, median, stddev and cv. The median entry carries the cell's
// verdict, the algorithms tied with the best and the mean hits per call; the
// aggregates carry the peak heap bytes of one call where measured.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/cell_outcomes.h"
#include "core/cell_statistics.h"
#include "core/model.h"
#include "core/run_records.h"

namespace mb {

// What the run's context block says beyond the machine and the settings.
struct TJsonRunContext {
  std::string Executable;
  std::optional<uint32_t> Seed;                              // nullopt: seeded from the clock
  std::vector<std::pair<std::string, std::string>> Options;  // command-line options in force
};

// A sink that writes the JSON file of a run: the iteration entries as the
// batches arrive (into a temporary file beside path), the aggregates from
// statistics at the end, and the file put in place only when the run completes.
class TJsonResultWriter : public IRunSink {
 public:
  TJsonResultWriter(std::string path, TJsonRunContext context, const TCellStatistics& statistics);
  ~TJsonResultWriter() override;

  void Begin(const TRunInfo& info) override;
  void Batch(const TCellBatch& batch) override;
  void End(bool completed) override;

  // "" or the message why the file could not be written.
  const std::string& Error() const;

 private:
  struct TImpl;
  std::unique_ptr<TImpl> impl_;
};

// What a JSON result file says, read back.
struct TJsonResult {
  TSearchKind Kind = kSimpleKind;
  TSettings Settings;
  int64_t RunTime = 0;  // milliseconds
  TOutcomeGrid Outcomes;
  std::vector<std::pair<std::string, std::string>>
      Context;  // context fields as text, in file order
};

// Reads a JSON result file written by TJsonResultWriter into model (settings,
// grid of means, run time of the kind; enable flags all on) and result.
// Returns "" or a message saying why the file is refused; on refusal model is
// unchanged.
std::string ReadJsonResult(const std::string& path, TModel& model, TJsonResult& result);

// The same from bytes in memory (for tests and the fuzz target).
std::string ParseJsonResult(const std::string& bytes, TModel& model, TJsonResult& result);

}  // namespace mb
