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
// aggregates mean, median, stddev and cv (an aggregates-only file has no
// iteration entries, as Google Benchmark's
// --benchmark_report_aggregates_only writes it). The median entry carries the cell's
// verdict, the algorithms tied with the best and the mean hits per call; the
// aggregates carry the peak heap bytes of one call where measured.
//
// A run with plug-in entries lists their names in the context ("plugins");
// they follow the catalogue's entries ("family_index" N + e).
//
// A run over real texts names its entries "KIND/ALGORITHM/text:NAME/m:M/sigma:S"
// (S the text's alphabet size) with a "text" field, and its context lists the
// texts in row order ("texts": name, sigma, bytes, and "truncated": true for
// a text that is the first bytes of a longer file); the grid's row key of
// texts[i] is 2 + i, so "max_sigma" is their number plus one.
//
// Field set and order follow what Google Benchmark 1.7.1 writes:
// "family_index" is the algorithm's catalogue index, "per_family_instance_index"
// the cell's index in file order ((sigma - 2) * MaxM + m - 1). Where this
// program differs: "real_time" and "cpu_time" both hold the wall-clock time
// of one call (the run times wall-clock only), "iterations" is 1 for every
// sample, a sample's "repetitions" is the configured iterations while its
// "repetition_index" goes beyond that where adaptive repetition measured the
// cell again, the aggregates' "repetitions" and "iterations" are the number
// of samples aggregated, and numbers are spelt by the JSON library (the
// shortest text that reads back to the same double, whatever the locale)
// rather than with 17 digits.
//
// Beyond Google Benchmark's fields: the context's MatchBench fields
// (matchbench_version, compiler, cpu_model, seed, kind, the settings,
// check_hits, the run options, the command-line options not already said,
// and last run_time_ms); on the median entry "verdict", "best", "tied_with"
// and "hits"; on every aggregate "peak_heap_bytes" where measured; and on the
// mean entry "grid_mean_ns" where the grid's mean differs from the mean of
// the samples (an algorithm that did not run in some of the cell's rows: the
// grid counts those as 0). The reader takes the grid from the means, rounded
// half to even as the grid keeps them, and the verdicts from the medians.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/cell_outcomes.h"
#include "core/cell_statistics.h"
#include "core/model.h"
#include "core/run_records.h"
#include "platform/machine.h"

namespace mb {

// What the run's context block says beyond the machine and the settings.
struct TJsonRunContext {
  std::string Executable;
  std::optional<uint32_t> Seed;                              // nullopt: seeded from the clock
  std::vector<std::pair<std::string, std::string>> Options;  // command-line options in force
  // For files that must come out the same every time (tests): the machine
  // and the date to write. nullopt and "": this machine, at Begin.
  std::optional<TMachineInfo> Machine;
  std::string Date;
  // Aggregates and verdicts only: no iteration entries (as Google
  // Benchmark's --benchmark_report_aggregates_only).
  bool AggregatesOnly = false;
};

// A sink that writes the JSON file of a run: the iteration entries as the
// batches arrive (into a temporary file beside path), the aggregates from
// statistics at the end, and the file put in place only when the run completes.
// statistics must be a sink of the same run, fed before this one. The
// context's "run_time_ms" is the time from Begin to End.
class TJsonResultWriter : public IRunSink {
 public:
  TJsonResultWriter(std::string path, TJsonRunContext context, const TCellStatistics& statistics);
  ~TJsonResultWriter() override;

  void Begin(const TRunInfo& info) override;
  void Batch(const TCellBatch& batch) override;
  void Contention(const TContentionTally& tally) override;
  void End(bool completed) override;

  // "" or the message why the file could not be written.
  const std::string& Error() const;

 private:
  struct TImpl;
  std::unique_ptr<TImpl> impl_;
};

// "exact", "multi", "approx": the first part of a benchmark name; "" for another kind.
const char* JsonKindWord(int32_t kind);

// What a JSON result file says, read back.
struct TJsonResult {
  TSearchKind Kind = kSimpleKind;
  TSettings Settings;
  int64_t RunTime = 0;  // milliseconds
  TOutcomeGrid Outcomes;
  std::vector<std::pair<std::string, std::string>>
      Context;  // context fields as text, in file order
  // A run over real texts: row key 2 + i of the grid is Rows[i]; empty for
  // random texts.
  std::vector<TRowLabel> Rows;
  // The names of the run's plug-in entries: algorithm Kind::N + e of every
  // cell (the model's extra entries); empty for a run without them.
  std::vector<std::string> Plugins;
};

// One timed sample of a file, as the reader meets it: the cell, the
// algorithm's catalogue index, the entry's "repetition_index" (-1 where the
// entry has none) and its "real_time" in ns.
struct TJsonSample {
  int32_t M = 0, Sigma = 0;
  int Algorithm = 0;
  int64_t Repetition = -1;
  double Ns = 0;
};

// Receives the samples of a file in file order. Each is checked (a known
// algorithm, a cell of the grid, a time of 0 or more) before it is passed
// on; a file refused later has passed on what came before the fault, which
// the receiver then drops.
using TJsonSampleSink = std::function<void(const TJsonSample&)>;

// No file larger than this is read.
inline constexpr int64_t kMaxJsonResultBytes = int64_t{16} << 30;

// Reads a JSON result file written by TJsonResultWriter into model (settings,
// grid of means, run time of the kind; enable flags all on) and result. The
// benchmark names are matched against the catalogues of the kind registry.
// Memory stays bounded whatever the file's size: the sample entries are
// checked and dropped as they are read, after going to samples where one is
// given. Returns "" or a message saying why the file is refused; on refusal
// model and result are unchanged.
std::string ReadJsonResult(const std::string& path, TModel& model, TJsonResult& result,
                           const TJsonSampleSink& samples = {});

// The same from bytes in memory (for tests and the fuzz target).
std::string ParseJsonResult(const std::string& bytes, TModel& model, TJsonResult& result,
                            const TJsonSampleSink& samples = {});

// Writes to path the JSON result of a grid joined from the JSON files of its
// parts (run --part K/N), which the caller has found to fit together: the
// first part's context (machine, build, seed, options) without "part" and
// with runTimeMs as the run time, then every part's samples and after them
// every part's aggregates and verdicts, in the order of the parts. Returns ""
// or the message why a part could not be read or the file not be written.
std::string WriteJoinedJsonResult(const std::vector<std::string>& parts, int64_t runTimeMs,
                                  const std::string& path);

}  // namespace mb
