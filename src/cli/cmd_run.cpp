// matchbench-cli run KIND: a benchmark run without windows.

#include <cstdio>
#include <sstream>

#include "algorithms/catalogues.h"
#include "cli/args.h"
#include "cli/cli_host.h"
#include "cli/commands.h"
#include "cli/common_options.h"
#include "cli/grid_text.h"
#include "cli/kind_table.h"
#include "core/random.h"
#include "core/runs.h"
#include "results/atomic_file.h"
#include "results/picture_export.h"

namespace mb::cli {

const char* const kRunHelp =
    "usage: matchbench-cli run exact|multi|approx [options]\n"
    "\n"
    "Runs the benchmark of a search kind over the grid of alphabet sizes\n"
    "sigma = 2..MAX_SIGMA and pattern lengths m = 1..MAX_M, prints the log lines\n"
    "and the run summary, and saves the result file. A progress line goes to\n"
    "stderr when it is a terminal. Ctrl-C ends the run after the current cell\n"
    "and writes nothing.\n"
    "\n"
    "options:\n"
    "  --max-m N            largest pattern length, 1..400 (default 20)\n"
    "  --max-sigma N        largest alphabet size, 2..254 (default 20)\n"
    "  --text-size SIZE     10KB, 100KB, 1MB, 10MB, 50MB or a byte count\n"
    "                       1..52428800 (default 100KB)\n"
    "  --iterations N       measurements per cell, 1..50 (default 5)\n"
    "  --create-text MODE   0 new text every iteration, 1 every cell,\n"
    "                       2 once per alphabet size (default 0)\n"
    "  --cell M SIGMA       measure only the cell of pattern length M and\n"
    "                       alphabet size SIGMA (the grid becomes M x SIGMA\n"
    "                       whatever --max-m and --max-sigma say; its other\n"
    "                       cells stay empty)\n"
    "  --no-check           do not collect and compare hit lists\n"
    "  --disable I,J,...    leave out algorithms by catalogue index\n"
    "  --realtime           raise to real-time priority around each call\n"
    "                       (where the system permits it)\n"
    "  --seed N             seed of the random texts, 0..4294967295\n"
    "                       (default: from the clock)\n"
    "  --out FILE.dpl       result file (default: the automatic name in the\n"
    "                       folder Daten beside the program)\n"
    "  --csv FILE           also write the grid as CSV: m, sigma, nanoseconds\n"
    "                       per algorithm, best algorithm\n"
    "  --map FILE           also write the framed best-algorithm map as a picture\n"
    "                       (.bmp, or .png by the extension)\n"
    "\n"
    "multi only:\n"
    "  --count N            patterns per pattern set, 2..10000 (default 5)\n"
    "approx only:\n"
    "  --error-quote N      errors allowed in percent of the pattern length,\n"
    "                       1..90 (default 30)\n";

namespace {

template <class Kind>
void Prepare(TKindState<Kind>& state, const TSettings& settings, const std::vector<int>& disabled) {
  state.Settings = settings;
  for (int i : disabled) state.Enabled[static_cast<std::size_t>(i)] = false;
}

}  // namespace

int RunCommand(int argc, char** argv) {
  TArgs args(argc, argv, 2);
  const TCliKind* kind = ParseKindWord(args, "run", kRunHelp);
  if (kind == nullptr) return 0;

  TModel model;
  TSettings settings;
  bool check = true, real_time = false;
  TCommonOptions common;
  std::string out, csv, map;
  int32_t cell_m = 0, cell_sigma = 0;
  for (std::string opt = args.NextOption(); !opt.empty(); opt = args.NextOption()) {
    if (opt == "--help") {
      std::fputs(kRunHelp, stdout);
      return 0;
    } else if (opt == "--max-m") {
      settings.MaxM = static_cast<int32_t>(ParseInt(opt, args.Value(opt), kMinM, kMaxMLimit));
    } else if (opt == "--max-sigma") {
      settings.MaxSigma =
          static_cast<int32_t>(ParseInt(opt, args.Value(opt), kMinSigma, kMaxSigmaLimit));
    } else if (opt == "--iterations") {
      settings.Iterations =
          static_cast<int32_t>(ParseInt(opt, args.Value(opt), kMinIterations, kMaxIterations));
    } else if (opt == "--create-text") {
      settings.CreateText = static_cast<int32_t>(ParseInt(opt, args.Value(opt), 0, 2));
    } else if (opt == "--cell") {
      cell_m = static_cast<int32_t>(ParseInt(opt, args.Value(opt), kMinM, kMaxMLimit));
      cell_sigma = static_cast<int32_t>(ParseInt(opt, args.Value(opt), kMinSigma, kMaxSigmaLimit));
    } else if (opt == "--no-check") {
      check = false;
    } else if (opt == "--realtime") {
      real_time = true;
    } else if (opt == "--out") {
      out = args.Value(opt);
    } else if (opt == "--csv") {
      csv = args.Value(opt);
    } else if (opt == "--map") {
      map = args.Value(opt);
    } else if (!ParseCommonOption(opt, args, *kind, common)) {
      throw TUsageError("run: unknown option " + opt);
    }
  }

  if (cell_m != 0) {
    settings.MaxM = cell_m;
    settings.MaxSigma = cell_sigma;
  }
  settings.TextSize = common.TextSize.value_or(settings.TextSize);
  settings.Count = common.Count.value_or(settings.Count);
  settings.ErrorQuote = common.ErrorQuote.value_or(settings.ErrorQuote);
  SeedGenerator(common);
  model.SearchMode = kind->Kind;
  if (kind->Kind == kMultiKind)
    Prepare(model.Multi, settings, common.Disabled);
  else if (kind->Kind == kApproxKind)
    Prepare(model.Approx, settings, common.Disabled);
  else
    Prepare(model.Simple, settings, common.Disabled);
  InitGlobalArrays(model, kind->Kind);

  TCliHost host(model, kind->Kind, real_time, check, out);
  if (cell_m != 0) host.OnlyCell(cell_m, cell_sigma);
  if (kind->Kind == kMultiKind)
    RunMultiBenchmark(model, host);
  else if (kind->Kind == kApproxKind)
    RunApproxBenchmark(model, host);
  else
    RunSimpleBenchmark(model, host);
  if (host.Interrupted() || !host.Finished()) return host.Interrupted() ? 130 : 1;
  if (!host.SaveError().empty()) {
    std::fprintf(stderr, "%s\n", host.SaveError().c_str());
    return 1;
  }
  std::fprintf(stderr, "Saved %s\n", host.SavedPath().c_str());
  if (!csv.empty()) {
    std::ostringstream text;
    WriteGridCsv(text, model, kind->Kind);
    const std::string error = WriteFileAtomically(csv, text.str());
    if (!error.empty()) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return 1;
    }
  }
  if (!map.empty()) {
    const std::string error =
        SaveMapPicture(model, kind->Kind, CatalogueOf(kind->Kind).Colors, map);
    if (!error.empty()) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return 1;
    }
  }
  return 0;
}

}  // namespace mb::cli
