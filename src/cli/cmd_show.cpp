// matchbench-cli show FILE.dpl|FILE.json: what a result file holds.

#include <algorithm>
#include <cstdio>
#include <iostream>

#include "algorithms/kind_registry.h"
#include "cli/args.h"
#include "cli/commands.h"
#include "cli/detail_commands.h"
#include "cli/grid_text.h"
#include "core/benchmark_run.h"
#include "core/cell_outcomes.h"
#include "core/format.h"
#include "core/run_summary.h"
#include "results/atomic_file.h"
#include "results/comparison_chart.h"
#include "results/json_results.h"
#include "results/picture_export.h"
#include "results/result_file.h"

namespace mb::cli {

const char* const kShowHelp =
    "usage: matchbench-cli show FILE.dpl [--csv] [--map FILE [--ties] [--legend]]\n"
    "                                   [--chart M SIGMA FILE [--chart-scale auto|POSITION]]\n"
    "       matchbench-cli show FILE.json (the same options)\n"
    "       matchbench-cli show FILE.det [--csv] [--chart FILE]\n"
    "\n"
    "Prints the search kind, the settings and the run summary of a result file,\n"
    "and the best algorithm of every cell as a text map (largest alphabet at the\n"
    "top, pattern length growing to the right) with a legend. A .json file is\n"
    "the JSON output of run --json (Google Benchmark's format): its context is\n"
    "shown too, and the map marks every cell with its verdict. A .dpl file holds\n"
    "means only: its verdicts are undetermined.\n"
    "\n"
    "options:\n"
    "  --csv                print the grid as CSV instead: m, sigma, nanoseconds\n"
    "                       per algorithm, best algorithm, verdict, tied\n"
    "                       algorithms, mean hits per call\n"
    "  --map FILE           write the framed best-algorithm map as a picture\n"
    "                       (.bmp, or .png by the extension)\n"
    "  --ties               with --map: draw a tied cell in the colours of its\n"
    "                       tied algorithms\n"
    "  --legend             with --map: the algorithms' colours and names beside\n"
    "                       the map (a wider picture)\n"
    "  --chart M SIGMA FILE write the comparison chart of cell (M, SIGMA) as a\n"
    "                       picture, at the file's scale position (the default\n"
    "                       position for a .json file)\n"
    "  --chart-scale auto|POSITION\n"
    "                       with --chart: 'auto' makes the cell's longest bar fill\n"
    "                       the chart; a scale position 5..1000 replaces the file's\n"
    "\n"
    "A file that cannot be read as a result file gives its message and exit status 2.\n";

namespace {

struct TShowOptions {
  bool Csv = false, Ties = false, Legend = false;
  std::string Map, Chart;
  int32_t ChartM = 0, ChartSigma = 0;
  int32_t ChartPosition = 0;  // a scale position given on the command line; 0: the file's
  bool ChartAuto = false;     // the longest bar fills the chart
};

int WritePictures(const TModel& model, int32_t kind, int32_t scalePosition, const TShowOptions& o,
                  const TOutcomeGrid* outcomes, std::span<const TRowLabel> rows = {}) {
  std::vector<std::string> row_names;
  for (const TRowLabel& row : rows) row_names.push_back(row.Text);
  const std::string& chart = o.Chart;
  const int32_t m = o.ChartM, sigma = o.ChartSigma;
  std::string error;
  if (!o.Map.empty())
    error = SaveEntryMap(model, kind, o.Map, o.Ties ? outcomes : nullptr, o.Legend, row_names);
  if (error.empty() && !chart.empty()) {
    const int32_t position =
        std::clamp(o.ChartPosition > 0 ? o.ChartPosition : scalePosition, 5, 1000);
    double scale = ChartScale(position, model.Simple.Settings.TextSize);
    if (o.ChartAuto) scale = FillingChartScale(model, kind, m, sigma, scale);
    error = SaveComparisonChart(model, kind, EntryColors(model, kind), scale, m, sigma, chart);
  }
  if (error.empty()) return 0;
  std::fprintf(stderr, "%s\n", error.c_str());
  return 1;
}

void PrintSettings(const std::string& path, int32_t kind, const TSettings& s) {
  const TKindDescription& info = DescribeKind(kind);
  std::cout << "File:         " << path << '\n'
            << "Search kind:  " << kind << " (" << info.Caption << ")\n"
            << "MaxM:         " << s.MaxM << '\n'
            << "MaxSigma:     " << s.MaxSigma << '\n'
            << "TextSize:     " << s.TextSize << " (" << TextSizeName(s.TextSize) << ")\n"
            << "Iterations:   " << s.Iterations << '\n';
  if (kind == kMultiKind) std::cout << "Count:        " << s.Count << '\n';
  if (kind == kApproxKind) std::cout << "ErrorQuote:   " << s.ErrorQuote << '\n';
  std::cout << "CreateText:   " << s.CreateText << '\n';
}

void PrintSummary(const TModel& model) {
  // The summary's "\r\n" is the log memo's line break.
  std::string summary;
  for (char c : RunSummary(model))
    if (c != '\r') summary += c;
  std::cout << summary << '\n';
}

// The verdict counts of the measured cells of a result read back.
TCellStatistics::TCounts CountVerdicts(const TSettings& s, const TOutcomeGrid& outcomes) {
  TCellStatistics::TCounts counts;
  for (int32_t sigma = 2; sigma <= s.MaxSigma; ++sigma)
    for (int32_t m = 1; m <= s.MaxM; ++m) {
      const TCellOutcome* o = outcomes.Get(m, sigma);
      if (o == nullptr) continue;
      ++counts.Cells;
      counts.Decided += o->Verdict == TVerdict::Decided;
      counts.Equal += o->Verdict == TVerdict::Equal;
      counts.Tie += o->Verdict == TVerdict::Tie;
    }
  return counts;
}

bool EndsWith(const std::string& text, const char* suffix) {
  const std::size_t n = std::char_traits<char>::length(suffix);
  return text.size() >= n && text.compare(text.size() - n, n, suffix) == 0;
}

int ShowJsonFile(const std::string& path, const TShowOptions& o) {
  TModel model;
  TJsonResult result;
  const std::string error = ReadJsonResult(path, model, result);
  if (!error.empty()) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 2;
  }
  const int32_t kind = result.Kind;
  model.SearchMode = kind;
  if (!o.Map.empty() || !o.Chart.empty())
    return WritePictures(model, kind, kDefaultScalePosition, o, &result.Outcomes, result.Rows);
  if (o.Csv) {
    WriteGridCsv(std::cout, model, kind, &result.Outcomes, result.Rows);
    return 0;
  }
  PrintSettings(path, kind, result.Settings);
  for (const TRowLabel& row : result.Rows)
    std::cout << "Text:         " << row.Text << " (sigma " << row.Sigma << ", " << row.Bytes
              << " bytes)\n";
  // What the context says of where and how the run was made.
  const std::pair<const char*, const char*> shown[] = {
      {"date", "Date:         "},      {"host_name", "Host:         "},
      {"cpu_model", "Processor:    "}, {"matchbench_version", "Version:      "},
      {"seed", "Seed:         "},      {"check_hits", "Hit check:    "},
      {"patterns", "Patterns:     "},  {"order", "Order:        "},
      {"warmup", "Warm-up:      "},    {"until_decided", "Until decided: "}};
  for (const auto& [key, caption] : shown)
    for (const auto& [field, value] : result.Context)
      if (field == key) std::cout << caption << value << '\n';
  PrintSummary(model);
  std::cout << VerdictCountLine(CountVerdicts(result.Settings, result.Outcomes)) << "\n\n";
  WriteGridMap(std::cout, model, kind, &result.Outcomes, result.Rows);
  return 0;
}

}  // namespace

int ShowCommand(int argc, char** argv) {
  TArgs args(argc, argv, 2);
  if (args.PeekIsOption()) {
    if (args.NextOption() == "--help") {
      std::fputs(kShowHelp, stdout);
      std::fputs(kShowDetailHelp, stdout);
      return 0;
    }
    throw TUsageError("show: expected a file name");
  }
  const std::string path = args.Positional("result file");
  if (path.size() >= 4 && path.compare(path.size() - 4, 4, ".det") == 0) {
    bool csv = false;
    std::string chart;
    for (std::string opt = args.NextOption(); !opt.empty(); opt = args.NextOption()) {
      if (opt == "--csv")
        csv = true;
      else if (opt == "--chart")
        chart = args.Value(opt);
      else
        throw TUsageError("show: unknown option " + opt + " for a detail file");
    }
    return ShowDetailFile(path, csv, chart);
  }
  TShowOptions o;
  for (std::string opt = args.NextOption(); !opt.empty(); opt = args.NextOption()) {
    if (opt == "--csv") {
      o.Csv = true;
    } else if (opt == "--map") {
      o.Map = args.Value(opt);
    } else if (opt == "--ties") {
      o.Ties = true;
    } else if (opt == "--legend") {
      o.Legend = true;
    } else if (opt == "--chart-scale") {
      const std::string value = args.Value(opt);
      if (value == "auto")
        o.ChartAuto = true;
      else
        o.ChartPosition = static_cast<int32_t>(ParseInt(opt, value, 5, 1000));
    } else if (opt == "--chart") {
      o.ChartM = static_cast<int32_t>(ParseInt(opt, args.Value(opt), kMinM, kMaxMLimit));
      o.ChartSigma =
          static_cast<int32_t>(ParseInt(opt, args.Value(opt), kMinSigma, kMaxSigmaLimit));
      o.Chart = args.Value(opt);
    } else if (opt == "--help") {
      std::fputs(kShowHelp, stdout);
      std::fputs(kShowDetailHelp, stdout);
      return 0;
    } else
      throw TUsageError("show: unknown option " + opt);
  }
  if (o.Ties && o.Map.empty()) throw TUsageError("show: --ties goes with --map");
  if (o.Legend && o.Map.empty()) throw TUsageError("show: --legend goes with --map");
  if ((o.ChartAuto || o.ChartPosition > 0) && o.Chart.empty())
    throw TUsageError("show: --chart-scale goes with --chart");
  if (EndsWith(path, ".json")) return ShowJsonFile(path, o);

  std::string bytes;
  const std::size_t limit =
      static_cast<std::size_t>(ResultFileSize(kSimpleKind, kMaxMLimit, kMaxSigmaLimit)) + 40;
  std::string error = ReadFilePrefix(path, limit, bytes);
  if (error.empty()) {
    int32_t kind = 0;
    if (bytes.size() >= 4) {
      kind = static_cast<int32_t>(
          static_cast<unsigned char>(bytes[0]) | static_cast<unsigned char>(bytes[1]) << 8 |
          static_cast<unsigned char>(bytes[2]) << 16 |
          static_cast<uint32_t>(static_cast<unsigned char>(bytes[3])) << 24);
      if (kind < 0 || kind > 2) kind = 0;  // refused below as a file of no known kind
    }
    TModel model;
    TResultData data;
    error = ParseResultFile(bytes, kind, model, kDefaultScalePosition, data);
    if (error.empty()) {
      ApplyResultData(model, data);
      model.SearchMode = kind;
      if (!o.Map.empty() || !o.Chart.empty())
        return WritePictures(model, kind, data.ScalePosition, o, nullptr);
      if (o.Csv) {
        WriteGridCsv(std::cout, model, kind);
        return 0;
      }
      PrintSettings(path, kind, data.Settings);
      std::cout << "Scale:        " << data.ScalePosition << '\n';
      PrintSummary(model);
      std::cout << '\n';
      WriteGridMap(std::cout, model, kind);
      return 0;
    }
  }
  std::fprintf(stderr, "%s\n", error.c_str());
  return 2;
}

}  // namespace mb::cli
