// matchbench-cli run KIND: a benchmark run without windows.

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <sstream>

#include "algorithms/extended_entries.h"
#include "algorithms/kind_registry.h"
#include "cli/algorithm_name.h"
#include "cli/cli_host.h"
#include "cli/commands.h"
#include "cli/contention_note.h"
#include "cli/grid_text.h"
#include "cli/output_file.h"
#include "cli/plugin_options.h"
#include "cli/run_forks.h"
#include "cli/run_options.h"
#include "cli/run_resume.h"
#include "cli/text_files.h"
#include "core/cell_outcomes.h"
#include "core/kind_state.h"
#include "core/usage_probe.h"
#include "platform/clock.h"
#include "platform/machine.h"
#include "results/checkpoint_file.h"
#include "results/json_results.h"
#include "results/picture_export.h"
#include "results/sample_file.h"
#include "runs/runs.h"

namespace mb::cli {

namespace {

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
TCheckpointHeader RunHeader(const TRunCommandOptions& o, const std::vector<TTextRow>& texts) {
  const TSettings& settings = o.Settings;
  TCheckpointHeader header = {{"kind", o.Kind->Word},
                              {"max_m", std::to_string(settings.MaxM)},
                              {"max_sigma", std::to_string(settings.MaxSigma)},
                              {"text_size", std::to_string(settings.TextSize)},
                              {"iterations", std::to_string(settings.Iterations)},
                              {"create_text", std::to_string(settings.CreateText)},
                              {"count", std::to_string(settings.Count)},
                              {"error_quote", std::to_string(settings.ErrorQuote)},
                              {"seed", std::to_string(o.Common.Seed.value_or(0))},
                              {"check_hits", o.Check ? "true" : "false"},
                              {"realtime", o.RealTime ? "true" : "false"}};
  std::string disabled;
  for (const int i : o.Common.Disabled) {
    if (!disabled.empty()) disabled += ',';
    disabled += std::to_string(i);
  }
  for (const std::string& name : o.Common.DisabledExtended) {
    if (!disabled.empty()) disabled += ',';
    disabled += name;
  }
  header.emplace_back("disabled", disabled);
  // The command line's options but those a resumed run may change.
  for (const auto& [key, value] : o.Given)
    if (key != "cpu" && key != "budget_seconds" && key != "json_aggregates_only")
      header.emplace_back(key, value);
  if (o.CellM != 0)
    header.emplace_back("cell", std::to_string(o.CellM) + " " + std::to_string(o.CellSigma));
  std::string text_list;
  for (const TTextRow& row : texts)
    text_list += row.Name + " " + std::to_string(row.Bytes.size()) + ";";
  header.emplace_back("texts", text_list);
  return header;
}

// The real texts of --text-file and --corpus, one row each (row key 2 + i),
// with the settings made to fit them; none for a run over random texts.
std::vector<TTextRow> LoadRunTexts(TRunCommandOptions& o) {
  TSettings& settings = o.Settings;
  std::vector<std::string> files = o.TextFiles;
  if (o.Corpus) {
    const std::string folder = CorpusFolder();
    const std::vector<std::string> found =
        folder.empty() ? std::vector<std::string>{} : FilesIn(folder);
    if (found.empty())
      throw TUsageError("run: --corpus found no corpus texts" +
                        (folder.empty() ? std::string() : " in " + folder) +
                        "; make them with scripts/corpus.sh");
    files.insert(files.end(), found.begin(), found.end());
  }
  std::vector<TTextRow> texts;
  if (files.empty()) {
    settings.TextSize = o.Common.TextSize.value_or(settings.TextSize);
    return texts;
  }
  if (files.size() > kMaxTextFiles)
    throw TUsageError("run: at most " + std::to_string(kMaxTextFiles) + " text files, not " +
                      std::to_string(files.size()));
  if (o.MaxSigmaGiven || o.CellM != 0)
    throw TUsageError(
        "run: the rows of a text-file run are its texts; --max-sigma and --cell do not apply");
  if (o.CreateTextGiven)
    throw TUsageError(
        "run: a text-file run draws no texts (each row keeps its file's text); --create-text "
        "does not apply");
  if (!o.Out.empty())
    throw TUsageError(
        "run: --out writes a .dpl, which cannot say which text a row was; "
        "a text-file run keeps its results in --json and --csv");
  const std::string problem =
      LoadTextRows(files, o.Common.TextSize.value_or(kLargestTextRow), settings.MaxM, texts);
  if (!problem.empty()) throw TUsageError("run: " + problem);
  // A cut the user did not ask for is said once, by the lead process.
  if (!o.Common.TextSize && o.ForkWorker < 0)
    for (std::size_t i = 0; i < texts.size(); ++i)
      if (texts[i].Truncated) std::fprintf(stderr, "%s\n", CutNotice("run", files[i]).c_str());
  settings.MaxSigma = static_cast<int32_t>(texts.size()) + 1;
  std::size_t largest = 0;
  for (const TTextRow& row : texts) largest = std::max(largest, row.Bytes.size());
  settings.TextSize = static_cast<int32_t>(largest);
  settings.CreateText = 2;  // the text of a row stays for the whole row
  if (!o.PatternsGiven) o.Measure.Patterns = TPatternSource::Text;
  return texts;
}

// Reads the checkpoint of --resume. A checkpointed run records its seed,
// drawn from the clock when none is given; a resumed run takes it from the
// checkpoint.
TCheckpoint ReadResumedRun(TRunCommandOptions& o) {
  TCheckpoint resumed;
  std::optional<uint32_t>& seed = o.Common.Seed;
  if (!o.CheckpointPath.empty() && !o.ResumePath.empty())
    throw TUsageError("run: --checkpoint starts a checkpoint, --resume continues one; not both");
  if (!o.ResumePath.empty()) {
    const std::string error = ReadCheckpoint(o.ResumePath, resumed);
    if (!error.empty()) throw TUsageError("run: --resume: " + error);
    if (!seed)
      for (const auto& [key, value] : resumed.Header)
        if (key == "seed") seed = static_cast<uint32_t>(ParseInt("seed", value, 0, UINT32_MAX));
  }
  if (!o.CheckpointPath.empty()) {
    std::error_code exists_error;
    if (std::filesystem::exists(o.CheckpointPath, exists_error))
      throw TUsageError("run: the checkpoint " + o.CheckpointPath +
                        " exists; continue its run with --resume " + o.CheckpointPath);
    if (!seed) seed = static_cast<uint32_t>(PerformanceCounter());
  }
  return resumed;
}

// The options that only go with others; then --cpu, which pins the process.
void CheckCombinations(const TRunCommandOptions& o) {
  if (o.PartGiven) {
    if (!o.Common.Seed)
      throw TUsageError("run: --part needs --seed: every part must draw the whole run's texts");
    if (o.Measure.UntilDecided)
      throw TUsageError(
          "run: --part and --until-decided do not go together: the extra iterations of a part "
          "depend on its measured times, so the parts could not draw the whole run's texts");
    if (o.CellM != 0) throw TUsageError("run: --part and --cell do not go together");
  }
  if (o.JsonAggregatesOnly && o.Json.empty())
    throw TUsageError("run: --json-aggregates-only goes with --json");
  if (o.Ties && o.Map.empty()) throw TUsageError("run: --ties goes with --map");
  if (o.Legend && o.Map.empty()) throw TUsageError("run: --legend goes with --map");
  if (!o.Measure.UntilDecided && (o.Measure.BudgetSeconds > 0 || o.MaxIterationsGiven))
    throw TUsageError("run: --max-iterations and --budget go with --until-decided");
  if (o.Cpu >= 0) {
    const std::string error = PinToProcessor(o.Cpu);
    if (!error.empty()) throw TUsageError("run: --cpu " + std::to_string(o.Cpu) + ": " + error);
  }
}

// The checkpoint a run appends to: a new one, or the resumed one when this
// command line is that run's.
std::unique_ptr<TCheckpointWriter> OpenCheckpoint(const TRunCommandOptions& o,
                                                  const std::vector<TTextRow>& texts,
                                                  const TCheckpoint& resumed) {
  if (o.CheckpointPath.empty() && o.ResumePath.empty()) return nullptr;
  const TCheckpointHeader header = RunHeader(o, texts);
  if (o.ResumePath.empty()) return std::make_unique<TCheckpointWriter>(o.CheckpointPath, header);
  const std::string difference = HeaderDifference(resumed.Header, header);
  if (!difference.empty())
    throw TUsageError("run: --resume: this command line is not the checkpointed run's (" +
                      difference + ")");
  return std::make_unique<TCheckpointWriter>(o.ResumePath, resumed);
}

// Tells the host which cells the run measures and what its rows are.
void PrepareHost(TCliHost& host, const TRunCommandOptions& o, const std::vector<TTextRow>& texts) {
  if (o.CellM != 0) host.OnlyCell(o.CellM, o.CellSigma);
  std::vector<std::string> row_names;
  for (const TTextRow& row : texts) row_names.push_back(row.Name);
  if (!texts.empty()) host.TextRows(row_names);
  if (o.PartGiven) {
    host.NoDefaultSave();
    int64_t cells = 0;
    for (int32_t sigma = 2; sigma <= o.Settings.MaxSigma; ++sigma)
      for (int32_t m = 1; m <= o.Settings.MaxM; ++m)
        cells += o.Part.Contains(m, sigma, o.Settings.MaxM);
    host.CellsToMeasure(cells);
  }
}

// What a run writes while it measures, beside the statistics.
struct TRunWriters {
  std::unique_ptr<TCheckpointWriter> Checkpoint;
  std::unique_ptr<TSampleFileWriter> Samples;
  std::unique_ptr<TJsonResultWriter> Json;
  std::unique_ptr<TUsageProbe> Probe;
  TContentionNote Contention;
};

// The run's setup: its texts, part, plug-ins, the resumed cells and the
// sinks in the order they receive each batch.
TRunSetup MakeSetup(const TRunCommandOptions& o, const char* executable,
                    const std::vector<TTextRow>& texts, std::span<IExternalEntry* const> extras,
                    const TCheckpoint& resumed, TCliHost& host, TCellStatistics& statistics,
                    const std::vector<std::string>& names, TRunWriters& w) {
  TRunSetup setup;
  setup.Options = o.Measure;
  setup.Texts = texts;
  setup.Part = o.Part;
  setup.Extras = extras;
  if (w.Checkpoint) setup.Sinks.push_back(w.Checkpoint.get());
  if (!o.ResumePath.empty()) {
    setup.Recorded = &resumed.Cells;
    host.ReplayedCells(static_cast<int64_t>(resumed.Cells.size()));
    std::fprintf(stderr, "Resuming after %zu recorded cells%s\n", resumed.Cells.size(),
                 resumed.Torn ? " (a torn last record dropped)" : "");
  }
  setup.Statistics = &statistics;
  setup.Sinks.push_back(&statistics);
  setup.Sinks.push_back(&w.Contention);
  if (!o.Samples.empty()) {
    w.Samples = std::make_unique<TSampleFileWriter>(o.Samples);
    setup.Sinks.push_back(w.Samples.get());
  }
  if (!o.Json.empty()) {
    TJsonRunContext context;
    context.Executable = executable;
    context.Seed = o.Common.Seed;
    context.Options = o.Given;
    context.AggregatesOnly = o.JsonAggregatesOnly;
    w.Json = std::make_unique<TJsonResultWriter>(o.Json, context, statistics);
    setup.Sinks.push_back(w.Json.get());
  }
  if (o.Diagnose) {
    w.Probe = std::make_unique<TUsageProbe>(
        names, [&host](const std::string& line) { host.Diagnostic(line); });
    setup.Probe = w.Probe.get();
  }
  return setup;
}

// After the run: the exit status, and the outputs written from its results.
int FinishRun(const TRunCommandOptions& o, const TModel& model, const TCliHost& host,
              const TCellStatistics& statistics, const std::vector<TTextRow>& texts,
              const std::vector<std::string>& names, const char* saveNote, const TRunWriters& w) {
  if (w.Probe) w.Probe->Summary();
  // On a terminal, as the progress line: scripts find the tally in --json.
  if (const std::string line = w.Contention.Line(); !line.empty() && ::isatty(STDERR_FILENO) == 1)
    std::fprintf(stderr, "%s\n", line.c_str());
  if (w.Checkpoint && Failed(w.Checkpoint->Error())) return 1;
  if (w.Samples && Failed(w.Samples->Error())) return 1;
  if (host.Interrupted() || !host.Finished()) return host.Interrupted() ? 130 : 1;
  if (Failed(host.SaveError())) return 1;
  if (!host.SavedPath().empty())
    std::fprintf(stderr, "Saved %s%s\n", host.SavedPath().c_str(), saveNote);
  if (w.Json && Failed(w.Json->Error())) return 1;
  const TOutcomeGrid outcomes = TOutcomeGrid::From(statistics);
  const int32_t kind = o.Kind->Kind;
  if (!o.Csv.empty()) {
    std::ostringstream text;
    std::vector<TRowLabel> rows;
    for (const TTextRow& row : texts)
      rows.push_back({row.Name, row.Sigma, static_cast<int64_t>(row.Bytes.size())});
    WriteGridCsv(text, model, kind, &outcomes, rows);
    if (!WriteOutputFile(o.Csv, text.str())) return 1;
  }
  if (!o.MemoryCsv.empty() && !WriteOutputFile(o.MemoryCsv, MemoryCsv(statistics, names))) return 1;
  std::vector<std::string> row_names;
  for (const TTextRow& row : texts) row_names.push_back(row.Name);
  if (!o.Map.empty() &&
      Failed(SaveEntryMap(model, kind, o.Map, o.Ties ? &outcomes : nullptr, o.Legend, row_names)))
    return 1;
  return 0;
}

// A worker of --forks measures the grid into its checkpoint and writes
// nothing else; the lead process writes the results.
void BecomeForkWorker(TRunCommandOptions& o) {
  if (o.ForkWorker < 0) return;
  if (o.ForkOutput.empty()) throw TUsageError("run: --fork-worker needs --fork-output");
  o.CheckpointPath = o.ForkOutput;
  o.Json.clear();
  o.JsonAggregatesOnly = false;
  o.Csv.clear();
  o.Map.clear();
  o.Samples.clear();
  o.Out.clear();
  o.Ties = o.Legend = false;
  o.Forks = 1;
}

// The options --forks does not go with; the seed every fork draws from.
void CheckForks(TRunCommandOptions& o) {
  if (o.Forks <= 1) return;
  const char* other = !o.CheckpointPath.empty() ? "--checkpoint"
                      : !o.ResumePath.empty()   ? "--resume"
                      : o.PartGiven             ? "--part"
                      : o.Measure.MeasureMemory ? "--memory-csv"
                      : o.Diagnose              ? "--diagnose"
                                                : nullptr;
  if (other != nullptr)
    throw TUsageError(std::string("run: --forks and ") + other +
                      " do not go together: the forks' rows are joined after all of them ran");
  if (!o.Common.Seed) o.Common.Seed = static_cast<uint32_t>(PerformanceCounter());
}

}  // namespace

int RunCommand(int argc, char** argv) {
  // run --resume FILE: the rest of the command line from the checkpoint.
  std::vector<std::string> args = ResumedRunArguments(argc, argv);
  std::vector<char*> pointers;
  for (std::string& arg : args) pointers.push_back(arg.data());
  argc = static_cast<int>(pointers.size());
  pointers.push_back(nullptr);
  argv = pointers.data();
  TRunCommandOptions o;
  if (!ParseRunOptions(argc, argv, o)) return 0;
  BecomeForkWorker(o);
  const bool seed_given = o.Common.Seed.has_value();
  CheckForks(o);
  ResolveDisabledNames("run", *o.Kind, o.Extended, o.Common);
  const int32_t kind = o.Kind->Kind;
  // Plug-ins are loaded and checked before anything else is done.
  TLoadedPlugins plugins;
  plugins.Load(o.Plugins, o.Kind->Kind, "run");
  if (!plugins.Empty()) o.Given.emplace_back("plugin", plugins.Given());
  if (o.CellM != 0) {
    o.Settings.MaxM = o.CellM;
    o.Settings.MaxSigma = o.CellSigma;
  }
  const std::vector<TTextRow> texts = LoadRunTexts(o);
  const TCheckpoint resumed = ReadResumedRun(o);
  SeedGenerator(o.Common);
  TModel model;
  model.SearchMode = kind;
  VisitKind(model, kind, [&](auto& state) {
    state.Settings = o.Settings;
    DisableEntries(state, o.Common.Disabled);
  });
  InitGlobalArrays(model, kind);
  CheckCombinations(o);

  TRunWriters writers;
  writers.Checkpoint = OpenCheckpoint(o, texts, resumed);
  TCliHost host(model, kind, o.RealTime, o.Check, o.Out);
  PrepareHost(host, o, texts);
  TCellStatistics statistics(o.Measure.UntilDecided);
  // The extended catalogue's entries, then the plug-ins, after the specified ones.
  auto extended =
      o.Extended ? MakeExtendedEntries(kind) : std::vector<std::unique_ptr<TExtendedRunEntry>>{};
  LeaveOutDisabled(extended, o.Common);
  for (const std::string& note : UnsupportedEntryNotes(o.Extended ? kind : -1))
    std::fprintf(stderr, "%s\n", note.c_str());
  std::vector<IExternalEntry*> extras;
  for (const auto& entry : extended) extras.push_back(entry.get());
  extras.insert(extras.end(), plugins.Entries().begin(), plugins.Entries().end());
  std::vector<std::string> names(o.Kind->Catalogue.Names.begin(), o.Kind->Catalogue.Names.end());
  for (const IExternalEntry* extra : extras) names.push_back(extra->Name());
  TRunSetup setup = MakeSetup(o, argv[0], texts, extras, resumed, host, statistics, names, writers);
  TJoinedForks forks;
  if (o.ForkWorker >= 0) {
    host.NoDefaultSave();
    setup.PlacementBase = static_cast<int64_t>(o.ForkWorker) * o.Settings.Iterations;
  } else if (o.Forks > 1) {
    setup.StartTick = TickCount();
    forks = RunForks(o, argc, argv, *o.Common.Seed, seed_given);
    setup.Recorded = &forks.Cells;
    setup.RecordedRows = forks.Rows;
    host.ReplayedCells(static_cast<int64_t>(forks.Cells.size()));
  }
  RunKindBenchmark(model, kind, host, setup);
  const char* note =
      !extended.empty()
          ? " (the specified catalogue's entries only; the other entries' times are in --csv "
            "and --json)"
      : !plugins.Empty()
          ? " (the catalogue's entries only; the plug-ins' times are in --csv and --json)"
          : "";
  return FinishRun(o, model, host, statistics, texts, names, note, writers);
}

}  // namespace mb::cli
