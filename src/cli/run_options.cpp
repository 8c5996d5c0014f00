#include "cli/run_options.h"

#include "cli/run_forks.h"

namespace mb::cli {

namespace {

constexpr const char* kAbout =
    "Runs the benchmark of a search kind over the grid of alphabet sizes sigma = 2..MAX_SIGMA "
    "and pattern lengths m = 1..MAX_M, prints the log lines and the run summary, and saves the "
    "result file. A progress line goes to stderr when it is a terminal. Ctrl-C ends the run "
    "after the current cell and writes nothing.";

void DeclareGrid(TOptionTable& t, TRunCommandOptions& o) {
  t.Number("--max-m", "N", "largest pattern length", kMinM, kMaxMLimit, o.Settings.MaxM);
  t.Number(
      "--max-sigma", "N", "largest alphabet size", kMinSigma, kMaxSigmaLimit,
      [&o](int64_t v) {
        o.Settings.MaxSigma = static_cast<int32_t>(v);
        o.MaxSigmaGiven = true;
      },
      std::to_string(o.Settings.MaxSigma));
  DeclareTextSize(t, o.Common);
  t.Number("--iterations", "N", "measurements per cell", kMinIterations, kMaxIterations,
           o.Settings.Iterations);
  t.Number(
      "--create-text", "MODE", "0 new text every iteration, 1 every cell, 2 once per alphabet size",
      0, 2,
      [&o](int64_t v) {
        o.Settings.CreateText = static_cast<int32_t>(v);
        o.CreateTextGiven = true;
      },
      std::to_string(o.Settings.CreateText));
  t.Tuple("--cell", "M SIGMA", 2,
          "measure only the cell of pattern length M and alphabet size SIGMA (the grid becomes M "
          "x SIGMA whatever --max-m and --max-sigma say; its other cells stay empty)",
          [&o](const std::vector<std::string>& v) {
            o.CellM = static_cast<int32_t>(ParseInt("--cell", v[0], kMinM, kMaxMLimit));
            o.CellSigma = static_cast<int32_t>(ParseInt("--cell", v[1], kMinSigma, kMaxSigmaLimit));
          });
  t.Flag("--no-check", "do not collect and compare hit lists", [&o] { o.Check = false; });
  DeclareDisable(t, o.Kind, o.Common);
  t.Flag("--realtime", "raise to real-time priority around each call (where the system permits it)",
         o.RealTime);
  DeclareSeed(t, o.Common);
  t.Value("--out", "FILE.dpl",
          "result file (default: the automatic name in the folder Daten beside the program)",
          o.Out);
  t.Value("--csv", "FILE",
          "also write the grid as CSV: m, sigma, nanoseconds per algorithm, best algorithm, "
          "verdict, tied algorithms, mean hits per call",
          o.Csv);
  t.Value("--map", "FILE",
          "also write the framed best-algorithm map as a picture (.bmp, or .png by the extension)",
          o.Map);
  t.Flag("--ties", "with --map: draw a tied cell in the colours of its tied algorithms", o.Ties);
  t.Flag("--legend",
         "with --map: the algorithms' colours and names beside the map (a wider picture; always "
         "with --plugin)",
         o.Legend);
}

void DeclareMeasurement(TOptionTable& t, TRunCommandOptions& o) {
  t.Group("samples, verdicts and measurement");
  t.Value("--json", "FILE",
          "write every sample, the aggregates and the verdicts in Google Benchmark's JSON output "
          "format",
          o.Json);
  t.Flag("--json-aggregates-only",
         "with --json: only the aggregates and verdicts, without the single samples (a small "
         "file for Google Benchmark's compare.py; compare then works on the means)",
         [&o] {
           o.JsonAggregatesOnly = true;
           o.Given.emplace_back("json_aggregates_only", "true");
         });
  t.Value("--samples", "FILE",
          "stream every timed sample to FILE as CSV (m, sigma, algorithm, iteration, ns) as each "
          "cell finishes",
          o.Samples);
  t.Value("--memory-csv", "FILE",
          "peak heap bytes of one call per cell and algorithm (one extra, untimed call each)",
          [&o](const std::string& path) {
            o.MemoryCsv = path;
            o.Measure.MeasureMemory = true;
          });
  t.Flag("--until-decided",
         "after the fixed iterations, measure tied cells again, one iteration per round, until "
         "decided or equal",
         [&o] {
           o.Measure.UntilDecided = true;
           o.Given.emplace_back("until_decided", "true");
         });
  t.Number(
      "--max-iterations", "N", "with --until-decided: samples per cell at most", 1, 1000,
      [&o](int64_t v) {
        o.Measure.MaxIterations = static_cast<int32_t>(v);
        o.MaxIterationsGiven = true;
        o.Given.emplace_back("max_iterations", std::to_string(v));
      },
      std::to_string(o.Measure.MaxIterations));
  t.Number(
      "--budget", "SECONDS",
      "with --until-decided: stop repeating once the run has taken this long", 1, 31536000,
      [&o](int64_t v) {
        o.Measure.BudgetSeconds = static_cast<double>(v);
        o.Given.emplace_back("budget_seconds", std::to_string(v));
      },
      "no limit");
  t.Word("--patterns",
         "random (the default: drawn from the alphabet) or text (copied from a random position "
         "of the text, so every search has a hit)",
         {"random", "text"}, [&o](std::size_t i, const std::string& word) {
           o.Measure.Patterns = i == 1 ? TPatternSource::Text : TPatternSource::Random;
           o.Given.emplace_back("patterns", word);
           o.PatternsGiven = true;
         });
  t.Number(
      "--warmup", "N", "untimed calls per algorithm and cell first", 0, 1000,
      [&o](int64_t v) {
        o.Measure.Warmup = static_cast<int32_t>(v);
        o.Given.emplace_back("warmup", std::to_string(v));
      },
      "0");
  t.Word("--order",
         "catalogue (the default) or rotate (each iteration starts with the next algorithm)",
         {"catalogue", "rotate"}, [&o](std::size_t i, const std::string& word) {
           o.Measure.Order = i == 1 ? TAlgorithmOrder::Rotate : TAlgorithmOrder::Catalogue;
           o.Given.emplace_back("order", word);
         });
  t.Word("--contention-guard",
         "on (the default: rows begin on a core the run has to itself and are measured again "
         "when another thread shared it) or off",
         {"on", "off"}, [&o](std::size_t i, const std::string& word) {
           o.Measure.ContentionGuard = i == 0;
           o.Given.emplace_back("contention_guard", word);
         });
  t.Number("--cpu", "N", "pin the run to processor N", 0, 1023, [&o](int64_t v) {
    o.Cpu = static_cast<int>(v);
    o.Given.emplace_back("cpu", std::to_string(v));
  });
  t.Flag("--diagnose",
         "print page faults and context switches per timed call to stderr, per cell and in total",
         o.Diagnose);
  DeclareOwnSetting(t, o.Kind, o.Settings);
}

void DeclarePart(TOptionTable& t, TRunCommandOptions& o) {
  t.Group("parts of a grid (for several machines; see merge)");
  t.Value(
      "--part", "K/N",
      "measure only part K (0..N-1) of N: the cells whose index (sigma - 2) * MAX_M + (m - 1) "
      "leaves remainder K when divided by N. Each cell gets exactly the texts and patterns of "
      "the whole run with the same --seed, which a part therefore needs. Results go only "
      "where --json, --csv and --out say (no automatic name)",
      [&o](const std::string& value) {
        const std::size_t slash = value.find('/');
        if (slash == std::string::npos)
          throw TUsageError("--part takes K/N (part K of N, 0 <= K < N), not '" + value + "'");
        o.Part.Count = static_cast<int32_t>(ParseInt("--part", value.substr(slash + 1), 1, 100000));
        o.Part.Index =
            static_cast<int32_t>(ParseInt("--part", value.substr(0, slash), 0, o.Part.Count - 1));
        o.Given.emplace_back("part", value);
        o.PartGiven = true;
      });
}

void DeclareTextsAndPlugins(TOptionTable& t, TRunCommandOptions& o) {
  t.Group("real texts");
  t.Values(
      "--text-file", "FILE",
      "search FILE's bytes (the first --text-size bytes when given, at most 50MB) as one row "
      "of the grid in place of an alphabet size; repeat for up to 64 rows. The text stays for "
      "the whole row and every iteration gets new patterns, cut from the text unless "
      "--patterns random draws them over the text's own bytes (--create-text is "
      "refused). CSV and JSON name each row's text, with its alphabet size as sigma; no result "
      "file is written (--json and --csv hold the results)",
      o.TextFiles);
  DeclarePart(t, o);
  t.Group("long runs");
  t.Value("--checkpoint", "FILE",
          "append every finished cell to FILE (a new file), flushed to the disk at least once a "
          "second",
          o.CheckpointPath);
  t.Value("--resume", "FILE",
          "continue the run that FILE checkpoints after its last complete cell, with the kind "
          "and the options it records ('run --resume FILE' is enough; the outputs, --cpu and "
          "--budget are given anew, and an option given that differs from the record is "
          "refused); the file goes on growing",
          o.ResumePath);
  t.Number(
      "--forks", "N",
      "measure the whole grid in N fresh processes, one after the other, with the same texts "
      "and patterns, and join their samples (N times the iterations per cell), so that the "
      "verdicts see how much an entry's speed moves from one process to the next; takes N "
      "times as long",
      1, kMaxForks,
      [&o](int64_t v) {
        o.Forks = static_cast<int32_t>(v);
        if (v > 1) o.Given.emplace_back("forks", std::to_string(v));
      },
      "1");
  // A worker of --forks: the lead process passes these, nobody else.
  t.Group("");
  t.Number("--fork-worker", "F", "", 0, kMaxForks - 1,
           [&o](int64_t v) { o.ForkWorker = static_cast<int32_t>(v); });
  t.Value("--fork-output", "FILE", "", o.ForkOutput);
  t.Group("long runs");
  t.Flag("--corpus",
         "every file of the corpus folder as a row (made by scripts/corpus.sh; "
         "$MATCHBENCH_CORPUS, ./corpus or the corpus folder of the source tree)",
         o.Corpus);
  t.Group("catalogues and plug-ins (see 'matchbench-cli plugins')");
  t.Word("--catalogue",
         "specified (the default: the catalogue a .dpl holds) or extended (also the algorithms "
         "that came after it, measured after the specified ones; their times are extra columns "
         "of --csv and entries of --json, and they can win cells of the maps)",
         {"specified", "extended"}, [&o](std::size_t i, const std::string& word) {
           o.Extended = i == 1;
           o.Given.emplace_back("catalogue", word);
         });
  t.Values("--plugin", "NAME|FILE",
           "also measure a plug-in of the run's kind: a baseline installed with the program by its "
           "short name (memmem, std-bmh, std-search, hyperscan, tre) or a shared library given as "
           "a path (./x.so). Measured after the catalogue in every iteration, its hits checked "
           "against the same reference; it must first pass a self-check against the naive search. "
           "Its times are extra columns of --csv and entries of --json, and it can win cells of "
           "the maps; the .dpl keeps the catalogue's entries only. Repeatable",
           o.Plugins);
}

}  // namespace

bool ParseRunOptions(int argc, char** argv, TRunCommandOptions& o) {
  o.Kind = ReadKindWord(argc, argv, "run");
  TOptionTable table("run", "matchbench-cli run exact|multi|approx [options]", kAbout);
  DeclareGrid(table, o);
  DeclareMeasurement(table, o);
  DeclareTextsAndPlugins(table, o);
  return table.Parse(argc, argv, FirstOptionAfterKind(o.Kind));
}

}  // namespace mb::cli
