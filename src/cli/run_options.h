#pragma once
// The options of "matchbench-cli run KIND", as parsed from the command line,
// before anything is loaded or checked against the files.

#include <string>
#include <utility>
#include <vector>

#include "algorithms/kind_registry.h"
#include "cli/common_options.h"
#include "core/run_records.h"
#include "core/settings.h"

namespace mb::cli {

struct TRunCommandOptions {
  const TKindDescription* Kind = nullptr;
  TSettings Settings;
  TCommonOptions Common;
  TRunOptions Measure{.ContentionGuard = true};  // how each cell is measured
  bool Check = true, RealTime = false;
  std::string Out, Csv, Map, Json, Samples, MemoryCsv;
  bool JsonAggregatesOnly = false;  // --json without the single samples
  bool Ties = false, Legend = false, Diagnose = false;
  int Cpu = -1;
  int32_t CellM = 0, CellSigma = 0;  // --cell; 0: the whole grid
  std::vector<std::string> TextFiles;
  bool Corpus = false, MaxSigmaGiven = false, PatternsGiven = false, MaxIterationsGiven = false;
  bool CreateTextGiven = false;
  TGridPart Part;
  bool PartGiven = false;
  std::string CheckpointPath, ResumePath;
  std::vector<std::string> Plugins;
  bool Extended = false;  // --catalogue extended
  int32_t Forks = 1;      // --forks
  // A worker of a run with forks: its index and the checkpoint it writes.
  int32_t ForkWorker = -1;
  std::string ForkOutput;
  // The options a JSON result's context records, in command-line order.
  std::vector<std::pair<std::string, std::string>> Given;
};

// Parses "run KIND [options]" into o. Returns false when the help was asked
// for and printed; throws TUsageError for a usage error.
bool ParseRunOptions(int argc, char** argv, TRunCommandOptions& o);

}  // namespace mb::cli
