// matchbench-cli run KIND: a benchmark run without windows.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <sstream>

#include "algorithms/kind_registry.h"
#include "cli/args.h"
#include "cli/cli_host.h"
#include "cli/commands.h"
#include "cli/common_options.h"
#include "cli/grid_text.h"
#include "cli/plugin_options.h"
#include "cli/text_files.h"
#include "core/cell_outcomes.h"
#include "core/random.h"
#include "core/usage_probe.h"
#include "platform/clock.h"
#include "platform/machine.h"
#include "results/atomic_file.h"
#include "results/checkpoint_file.h"
#include "results/json_results.h"
#include "results/picture_export.h"
#include "results/sample_file.h"
#include "runs/runs.h"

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
    "                       per algorithm, best algorithm, verdict, tied\n"
    "                       algorithms, mean hits per call\n"
    "  --map FILE           also write the framed best-algorithm map as a picture\n"
    "                       (.bmp, or .png by the extension)\n"
    "  --ties               with --map: draw a tied cell in the colours of its\n"
    "                       tied algorithms\n"
    "  --legend             with --map: the algorithms' colours and names beside\n"
    "                       the map (a wider picture; always with --plugin)\n"
    "\n"
    "samples, verdicts and measurement:\n"
    "  --json FILE          write every sample, the aggregates and the verdicts\n"
    "                       in Google Benchmark's JSON output format\n"
    "  --samples FILE       stream every timed sample to FILE as CSV (m, sigma,\n"
    "                       algorithm, iteration, ns) as each cell finishes\n"
    "  --memory-csv FILE    peak heap bytes of one call per cell and algorithm\n"
    "                       (one extra, untimed call each)\n"
    "  --until-decided      after the fixed iterations, measure tied cells again,\n"
    "                       one iteration per round, until decided or equal\n"
    "  --max-iterations N   with --until-decided: samples per cell at most,\n"
    "                       1..1000 (default 500)\n"
    "  --budget SECONDS     with --until-decided: stop repeating once the run has\n"
    "                       taken this long (default: no limit)\n"
    "  --patterns MODE      random (default: drawn from the alphabet) or text\n"
    "                       (copied from a random position of the text, so every\n"
    "                       search has a hit)\n"
    "  --warmup N           untimed calls per algorithm and cell first (default 0)\n"
    "  --order ORDER        catalogue (default) or rotate (each iteration starts\n"
    "                       with the next algorithm)\n"
    "  --cpu N              pin the run to processor N\n"
    "  --diagnose           print page faults and context switches per timed call\n"
    "                       to stderr, per cell and in total\n"
    "\n"
    "multi only:\n"
    "  --count N            patterns per pattern set, 2..10000 (default 5)\n"
    "approx only:\n"
    "  --error-quote N      errors allowed in percent of the pattern length,\n"
    "                       1..90 (default 30)\n"
    "\n"
    "real texts:\n"
    "  --text-file FILE     search FILE's bytes (the first --text-size bytes when\n"
    "                       given, at most 50MB) as one row of the grid in place\n"
    "                       of an alphabet size; repeat for up to 64 rows. The\n"
    "                       text stays for the whole row and every iteration\n"
    "                       gets new patterns, cut from the text unless\n"
    "                       --patterns random draws them over the text's own\n"
    "                       bytes (--create-text has no effect). CSV and JSON\n"
    "                       name each row's text, with its alphabet size as\n"
    "                       sigma; no result file is written (--json and --csv\n"
    "                       hold the results)\n"
    "\n"
    "parts of a grid (for several machines; see merge):\n"
    "  --part K/N           measure only part K (0..N-1) of N: the cells whose\n"
    "                       index (sigma - 2) * MAX_M + (m - 1) leaves remainder K\n"
    "                       when divided by N. Each cell gets exactly the texts\n"
    "                       and patterns of the whole run with the same --seed,\n"
    "                       which a part therefore needs. Results go only where\n"
    "                       --json, --csv and --out say (no automatic name)\n"
    "\n"
    "long runs:\n"
    "  --checkpoint FILE    append every finished cell to FILE (a new file),\n"
    "                       flushed to the disk at least once a second\n"
    "  --resume FILE        continue the run that FILE checkpoints after its last\n"
    "                       complete cell; give the same options as that run\n"
    "                       (--seed may be left out); the file goes on growing\n"
    "  --corpus             every file of the corpus folder as a row (made by\n"
    "                       scripts/corpus.sh; $MATCHBENCH_CORPUS, ./corpus or\n"
    "                       the corpus folder of the source tree)\n"
    "\n"
    "plug-ins (see 'matchbench-cli plugins'):\n"
    "  --plugin NAME|FILE   also measure a plug-in of the run's kind: a baseline\n"
    "                       installed with the program by its short name\n"
    "                       (memmem, std-bmh, std-search, hyperscan, tre) or a\n"
    "                       shared library given as a path (./x.so). Measured\n"
    "                       after the catalogue in every iteration, its hits\n"
    "                       checked against the same reference; it must first\n"
    "                       pass a self-check against the naive search. Its\n"
    "                       times are extra columns of --csv and entries of\n"
    "                       --json, and it can win cells of the maps; the .dpl\n"
    "                       keeps the catalogue's entries only. Repeatable\n";

namespace {

template <class Kind>
void Prepare(TKindState<Kind>& state, const TSettings& settings, const std::vector<int>& disabled) {
  state.Settings = settings;
  for (int i : disabled) state.Enabled[static_cast<std::size_t>(i)] = false;
}

// "m,sigma,algorithm,peak_bytes" for every measured cell and algorithm.
std::string MemoryCsv(const TCellStatistics& statistics, const std::vector<std::string>& names) {
  std::ostringstream out;
  out << "m,sigma,algorithm,peak_bytes\n";
  for (const auto& [m, sigma] : statistics.Order()) {
    const TCellStats& cell = *statistics.Cell(m, sigma);
    for (std::size_t a = 0; a < cell.PeakBytes.size() && a < names.size(); ++a)
      if (cell.PeakBytes[a] >= 0)
        out << m << ',' << sigma << ",\"" << names[a] << "\"," << cell.PeakBytes[a] << '\n';
  }
  return out.str();
}

// What a checkpoint records of the run and a resumed run must agree with:
// all that decides what is drawn and how it is measured.
TCheckpointHeader RunHeader(const TKindDescription& kind, const TSettings& settings,
                            const TCommonOptions& common, bool check, bool realTime,
                            const std::vector<std::pair<std::string, std::string>>& given,
                            int32_t cellM, int32_t cellSigma, const std::vector<TTextRow>& texts) {
  TCheckpointHeader header = {{"kind", kind.Word},
                              {"max_m", std::to_string(settings.MaxM)},
                              {"max_sigma", std::to_string(settings.MaxSigma)},
                              {"text_size", std::to_string(settings.TextSize)},
                              {"iterations", std::to_string(settings.Iterations)},
                              {"create_text", std::to_string(settings.CreateText)},
                              {"count", std::to_string(settings.Count)},
                              {"error_quote", std::to_string(settings.ErrorQuote)},
                              {"seed", std::to_string(common.Seed.value_or(0))},
                              {"check_hits", check ? "true" : "false"},
                              {"realtime", realTime ? "true" : "false"}};
  std::string disabled;
  for (const int i : common.Disabled) {
    if (!disabled.empty()) disabled += ',';
    disabled += std::to_string(i);
  }
  header.emplace_back("disabled", disabled);
  // The command line's options but those a resumed run may change.
  for (const auto& [key, value] : given)
    if (key != "cpu" && key != "budget_seconds") header.emplace_back(key, value);
  if (cellM != 0)
    header.emplace_back("cell", std::to_string(cellM) + " " + std::to_string(cellSigma));
  std::string text_list;
  for (const TTextRow& row : texts)
    text_list += row.Name + " " + std::to_string(row.Bytes.size()) + ";";
  header.emplace_back("texts", text_list);
  return header;
}

int WriteOrFail(const std::string& path, const std::string& text) {
  const std::string error = WriteFileAtomically(path, text);
  if (error.empty()) return 0;
  std::fprintf(stderr, "%s\n", error.c_str());
  return 1;
}

}  // namespace

int RunCommand(int argc, char** argv) {
  TArgs args(argc, argv, 2);
  const TKindDescription* kind = ParseKindWord(args, "run", kRunHelp);
  if (kind == nullptr) return 0;

  TModel model;
  TSettings settings;
  bool check = true, real_time = false;
  TCommonOptions common;
  std::string out, csv, map, json, samples, memory_csv;
  bool ties = false, legend = false, diagnose = false;
  int cpu = -1;
  TRunOptions options;
  std::vector<std::pair<std::string, std::string>> given;  // options for the JSON context
  int32_t cell_m = 0, cell_sigma = 0;
  std::vector<std::string> text_files;
  bool corpus = false, max_sigma_given = false, patterns_given = false;
  bool max_iterations_given = false;
  TGridPart part;
  bool part_given = false;
  std::string checkpoint_path, resume_path;
  std::vector<std::string> plugin_names;
  for (std::string opt = args.NextOption(); !opt.empty(); opt = args.NextOption()) {
    if (opt == "--help") {
      std::fputs(kRunHelp, stdout);
      return 0;
    } else if (opt == "--max-m") {
      settings.MaxM = static_cast<int32_t>(ParseInt(opt, args.Value(opt), kMinM, kMaxMLimit));
    } else if (opt == "--max-sigma") {
      settings.MaxSigma =
          static_cast<int32_t>(ParseInt(opt, args.Value(opt), kMinSigma, kMaxSigmaLimit));
      max_sigma_given = true;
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
    } else if (opt == "--ties") {
      ties = true;
    } else if (opt == "--legend") {
      legend = true;
    } else if (opt == "--json") {
      json = args.Value(opt);
    } else if (opt == "--samples") {
      samples = args.Value(opt);
    } else if (opt == "--memory-csv") {
      memory_csv = args.Value(opt);
      options.MeasureMemory = true;
    } else if (opt == "--until-decided") {
      options.UntilDecided = true;
      given.emplace_back("until_decided", "true");
    } else if (opt == "--max-iterations") {
      options.MaxIterations = static_cast<int32_t>(ParseInt(opt, args.Value(opt), 1, 1000));
      max_iterations_given = true;
      given.emplace_back("max_iterations", std::to_string(options.MaxIterations));
    } else if (opt == "--budget") {
      options.BudgetSeconds = static_cast<double>(ParseInt(opt, args.Value(opt), 1, 31536000));
      given.emplace_back("budget_seconds",
                         std::to_string(static_cast<int64_t>(options.BudgetSeconds)));
    } else if (opt == "--patterns") {
      const std::string mode = args.Value(opt);
      options.Patterns = ParseWord(opt, mode, {"random", "text"}) == 1 ? TPatternSource::Text
                                                                       : TPatternSource::Random;
      given.emplace_back("patterns", mode);
      patterns_given = true;
    } else if (opt == "--text-file") {
      text_files.push_back(args.Value(opt));
    } else if (opt == "--corpus") {
      corpus = true;
    } else if (opt == "--checkpoint") {
      checkpoint_path = args.Value(opt);
    } else if (opt == "--resume") {
      resume_path = args.Value(opt);
    } else if (opt == "--part") {
      const std::string value = args.Value(opt);
      const std::size_t slash = value.find('/');
      if (slash == std::string::npos)
        throw TUsageError("--part takes K/N (part K of N, 0 <= K < N), not '" + value + "'");
      part.Count = static_cast<int32_t>(ParseInt(opt, value.substr(slash + 1), 1, 100000));
      part.Index = static_cast<int32_t>(ParseInt(opt, value.substr(0, slash), 0, part.Count - 1));
      given.emplace_back("part", value);
      part_given = true;
    } else if (opt == "--warmup") {
      options.Warmup = static_cast<int32_t>(ParseInt(opt, args.Value(opt), 0, 1000));
      given.emplace_back("warmup", std::to_string(options.Warmup));
    } else if (opt == "--order") {
      const std::string order = args.Value(opt);
      options.Order = ParseWord(opt, order, {"catalogue", "rotate"}) == 1
                          ? TAlgorithmOrder::Rotate
                          : TAlgorithmOrder::Catalogue;
      given.emplace_back("order", order);
    } else if (opt == "--cpu") {
      cpu = static_cast<int>(ParseInt(opt, args.Value(opt), 0, 1023));
      given.emplace_back("cpu", std::to_string(cpu));
    } else if (opt == "--diagnose") {
      diagnose = true;
    } else if (opt == "--plugin") {
      plugin_names.push_back(args.Value(opt));
    } else if (!ParseCommonOption(opt, args, *kind, common)) {
      throw TUsageError("run: unknown option " + opt);
    }
  }

  // Plug-ins are loaded and checked before anything else is done.
  TLoadedPlugins plugins;
  plugins.Load(plugin_names, static_cast<TSearchKind>(kind->Kind), "run");
  if (!plugins.Empty()) given.emplace_back("plugin", plugins.Given());

  if (cell_m != 0) {
    settings.MaxM = cell_m;
    settings.MaxSigma = cell_sigma;
  }

  // Real texts: one row each, row key 2 + i.
  std::vector<TTextRow> texts;
  if (corpus) {
    const std::string folder = CorpusFolder();
    const std::vector<std::string> files =
        folder.empty() ? std::vector<std::string>{} : FilesIn(folder);
    if (files.empty())
      throw TUsageError("run: --corpus found no corpus texts" +
                        (folder.empty() ? std::string() : " in " + folder) +
                        "; make them with scripts/corpus.sh");
    text_files.insert(text_files.end(), files.begin(), files.end());
  }
  if (!text_files.empty()) {
    if (text_files.size() > kMaxTextFiles)
      throw TUsageError("run: at most " + std::to_string(kMaxTextFiles) + " text files, not " +
                        std::to_string(text_files.size()));
    if (max_sigma_given || cell_m != 0)
      throw TUsageError(
          "run: the rows of a text-file run are its texts; --max-sigma and --cell "
          "do not apply");
    if (!out.empty())
      throw TUsageError(
          "run: --out writes a .dpl, which cannot say which text a row was; "
          "a text-file run keeps its results in --json and --csv");
    const std::string problem =
        LoadTextRows(text_files, common.TextSize.value_or(kLargestTextRow), settings.MaxM, texts);
    if (!problem.empty()) throw TUsageError("run: " + problem);
    settings.MaxSigma = static_cast<int32_t>(texts.size()) + 1;
    std::size_t largest = 0;
    for (const TTextRow& row : texts) largest = std::max(largest, row.Bytes.size());
    settings.TextSize = static_cast<int32_t>(largest);
    settings.CreateText = 2;  // the text of a row stays for the whole row
    if (!patterns_given) options.Patterns = TPatternSource::Text;
  } else {
    settings.TextSize = common.TextSize.value_or(settings.TextSize);
  }
  settings.Count = common.Count.value_or(settings.Count);
  settings.ErrorQuote = common.ErrorQuote.value_or(settings.ErrorQuote);

  // A checkpointed run records its seed, drawn from the clock when none is
  // given; a resumed run takes it from the checkpoint.
  TCheckpoint resumed;
  if (!checkpoint_path.empty() && !resume_path.empty())
    throw TUsageError("run: --checkpoint starts a checkpoint, --resume continues one; not both");
  if (!resume_path.empty()) {
    const std::string error = ReadCheckpoint(resume_path, resumed);
    if (!error.empty()) throw TUsageError("run: --resume: " + error);
    if (!common.Seed)
      for (const auto& [key, value] : resumed.Header)
        if (key == "seed")
          common.Seed = static_cast<uint32_t>(ParseInt("seed", value, 0, UINT32_MAX));
  }
  if (!checkpoint_path.empty()) {
    std::error_code exists_error;
    if (std::filesystem::exists(checkpoint_path, exists_error))
      throw TUsageError("run: the checkpoint " + checkpoint_path +
                        " exists; continue its run with --resume " + checkpoint_path);
    if (!common.Seed) common.Seed = static_cast<uint32_t>(PerformanceCounter());
  }
  SeedGenerator(common);
  model.SearchMode = kind->Kind;
  if (kind->Kind == kMultiKind)
    Prepare(model.Multi, settings, common.Disabled);
  else if (kind->Kind == kApproxKind)
    Prepare(model.Approx, settings, common.Disabled);
  else
    Prepare(model.Simple, settings, common.Disabled);
  InitGlobalArrays(model, kind->Kind);

  if (part_given) {
    if (!common.Seed)
      throw TUsageError("run: --part needs --seed: every part must draw the whole run's texts");
    if (options.UntilDecided)
      throw TUsageError(
          "run: --part and --until-decided do not go together: the extra iterations of a part "
          "depend on its measured times, so the parts could not draw the whole run's texts");
    if (cell_m != 0) throw TUsageError("run: --part and --cell do not go together");
  }
  if (ties && map.empty()) throw TUsageError("run: --ties goes with --map");
  if (legend && map.empty()) throw TUsageError("run: --legend goes with --map");
  if (!options.UntilDecided && (options.BudgetSeconds > 0 || max_iterations_given))
    throw TUsageError("run: --max-iterations and --budget go with --until-decided");
  if (cpu >= 0) {
    const std::string error = PinToProcessor(cpu);
    if (!error.empty()) throw TUsageError("run: --cpu " + std::to_string(cpu) + ": " + error);
  }

  std::unique_ptr<TCheckpointWriter> checkpoint_writer;
  if (!checkpoint_path.empty() || !resume_path.empty()) {
    const TCheckpointHeader header =
        RunHeader(*kind, settings, common, check, real_time, given, cell_m, cell_sigma, texts);
    if (resume_path.empty()) {
      checkpoint_writer = std::make_unique<TCheckpointWriter>(checkpoint_path, header);
    } else {
      const std::string difference = HeaderDifference(resumed.Header, header);
      if (!difference.empty())
        throw TUsageError("run: --resume: this command line is not the checkpointed run's (" +
                          difference + ")");
      checkpoint_writer = std::make_unique<TCheckpointWriter>(resume_path, resumed);
    }
  }

  TCliHost host(model, kind->Kind, real_time, check, out);
  if (cell_m != 0) host.OnlyCell(cell_m, cell_sigma);
  std::vector<std::string> row_names;
  for (const TTextRow& row : texts) row_names.push_back(row.Name);
  if (!texts.empty()) host.TextRows(row_names);
  if (part_given) {
    host.NoDefaultSave();
    int64_t cells = 0;
    for (int32_t sigma = 2; sigma <= settings.MaxSigma; ++sigma)
      for (int32_t m = 1; m <= settings.MaxM; ++m) cells += part.Contains(m, sigma, settings.MaxM);
    host.CellsToMeasure(cells);
  }
  TCellStatistics statistics(options.UntilDecided);
  TRunSetup setup;
  setup.Options = options;
  setup.Texts = texts;
  setup.Part = part;
  setup.Extras = plugins.Entries();
  if (checkpoint_writer) setup.Sinks.push_back(checkpoint_writer.get());
  if (!resume_path.empty()) {
    setup.Recorded = &resumed.Cells;
    host.ReplayedCells(static_cast<int64_t>(resumed.Cells.size()));
    std::fprintf(stderr, "Resuming after %zu recorded cells%s\n", resumed.Cells.size(),
                 resumed.Torn ? " (a torn last record dropped)" : "");
  }
  setup.Statistics = &statistics;
  setup.Sinks.push_back(&statistics);
  std::unique_ptr<TSampleFileWriter> sample_writer;
  if (!samples.empty()) {
    sample_writer = std::make_unique<TSampleFileWriter>(samples);
    setup.Sinks.push_back(sample_writer.get());
  }
  std::unique_ptr<TJsonResultWriter> json_writer;
  if (!json.empty()) {
    TJsonRunContext context;
    context.Executable = argv[0];
    context.Seed = common.Seed;
    context.Options = given;
    json_writer = std::make_unique<TJsonResultWriter>(json, context, statistics);
    setup.Sinks.push_back(json_writer.get());
  }
  std::unique_ptr<TUsageProbe> probe;
  std::vector<std::string> names(kind->Catalogue.Names.begin(), kind->Catalogue.Names.end());
  for (std::size_t e = 0; e < plugins.Size(); ++e) names.push_back(plugins[e].Name());
  if (diagnose) {
    probe = std::make_unique<TUsageProbe>(
        names, [&host](const std::string& line) { host.Diagnostic(line); });
    setup.Probe = probe.get();
  }
  if (kind->Kind == kMultiKind)
    RunMultiBenchmark(model, host, setup);
  else if (kind->Kind == kApproxKind)
    RunApproxBenchmark(model, host, setup);
  else
    RunSimpleBenchmark(model, host, setup);
  if (probe) probe->Summary();
  if (checkpoint_writer && !checkpoint_writer->Error().empty()) {
    std::fprintf(stderr, "%s\n", checkpoint_writer->Error().c_str());
    return 1;
  }
  if (sample_writer && !sample_writer->Error().empty()) {
    std::fprintf(stderr, "%s\n", sample_writer->Error().c_str());
    return 1;
  }
  if (host.Interrupted() || !host.Finished()) return host.Interrupted() ? 130 : 1;
  if (!host.SaveError().empty()) {
    std::fprintf(stderr, "%s\n", host.SaveError().c_str());
    return 1;
  }
  if (!host.SavedPath().empty())
    std::fprintf(stderr, "Saved %s%s\n", host.SavedPath().c_str(),
                 plugins.Empty() ? ""
                                 : " (the catalogue's entries only; the plug-ins' times are "
                                   "in --csv and --json)");
  if (json_writer && !json_writer->Error().empty()) {
    std::fprintf(stderr, "%s\n", json_writer->Error().c_str());
    return 1;
  }
  const TOutcomeGrid outcomes = TOutcomeGrid::From(statistics);
  if (!csv.empty()) {
    std::ostringstream text;
    std::vector<TRowLabel> rows;
    for (const TTextRow& row : texts)
      rows.push_back({row.Name, row.Sigma, static_cast<int64_t>(row.Bytes.size())});
    WriteGridCsv(text, model, kind->Kind, &outcomes, rows);
    if (WriteOrFail(csv, text.str()) != 0) return 1;
  }
  if (!memory_csv.empty() && WriteOrFail(memory_csv, MemoryCsv(statistics, names)) != 0) return 1;
  if (!map.empty()) {
    const std::string error =
        SaveEntryMap(model, kind->Kind, map, ties ? &outcomes : nullptr, legend, row_names);
    if (!error.empty()) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return 1;
    }
  }
  return 0;
}

}  // namespace mb::cli
