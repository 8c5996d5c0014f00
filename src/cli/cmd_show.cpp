// matchbench-cli show FILE.dpl|FILE.json: what a result file holds.

#include <algorithm>
#include <cstdio>
#include <iostream>

#include "algorithms/kind_registry.h"
#include "cli/commands.h"
#include "cli/common_options.h"
#include "cli/detail_commands.h"
#include "cli/grid_text.h"
#include "cli/option_table.h"
#include "cli/output_file.h"
#include "core/benchmark_run.h"
#include "core/cell_outcomes.h"
#include "core/format.h"
#include "core/run_summary.h"
#include "results/atomic_file.h"
#include "results/comparison_chart.h"
#include "results/csv_fields.h"
#include "results/json_results.h"
#include "results/picture_export.h"
#include "results/result_file.h"

namespace mb::cli {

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
  return Failed(error) ? 1 : 0;
}

void PrintSettings(const std::string& path, int32_t kind, const TSettings& s) {
  const TKindDescription& info = DescribeKind(kind);
  std::cout << "File:         " << path << '\n'
            << "Search kind:  " << kind << " (" << info.Caption << ")\n"
            << "MaxM:         " << s.MaxM << '\n'
            << "MaxSigma:     " << s.MaxSigma << '\n'
            << "TextSize:     " << s.TextSize << " (" << TextSizeName(s.TextSize) << ")\n"
            << "Iterations:   " << s.Iterations << '\n';
  if (const TOwnSettingOption* own = OwnSettingOption(kind))
    std::cout << OwnSettingLine(*own, s.*own->Setting);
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

// Reads path as a .dpl result file and shows it as o asks.
int ShowResultFile(const std::string& path, const TShowOptions& o) {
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
      if (!IsSearchKind(kind)) kind = 0;  // refused below as a file of no known kind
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
  Failed(error);
  return 2;
}

constexpr const char* kShowUsage = "matchbench-cli show FILE.dpl|FILE.json [options]";
constexpr const char* kShowAbout =
    "Prints the search kind, the settings and the run summary of a result file, and the best "
    "algorithm of every cell as a text map (largest alphabet at the top, pattern length growing "
    "to the right) with a legend. A .json file is the JSON output of run --json (Google "
    "Benchmark's format): its context is shown too, and the map marks every cell with its "
    "verdict. A .dpl file holds means only: its verdicts are undetermined.";
constexpr const char* kShowFooter =
    "A file that cannot be read as a result file gives its message and exit status 2.";

void DeclareShowOptions(TOptionTable& t, TShowOptions& o) {
  t.Flag("--csv",
         "print the grid as CSV instead: m, sigma, nanoseconds per algorithm, best algorithm, "
         "verdict, tied algorithms, mean hits per call",
         o.Csv);
  t.Value("--map", "FILE",
          "write the framed best-algorithm map as a picture (.bmp, or .png by the extension)",
          o.Map);
  t.Flag("--ties", "with --map: draw a tied cell in the colours of its tied algorithms", o.Ties);
  t.Flag("--legend",
         "with --map: the algorithms' colours and names beside the map (a wider picture)",
         o.Legend);
  t.Tuple("--chart", "M SIGMA FILE", 3,
          "write the comparison chart of cell (M, SIGMA) as a picture, at the file's scale "
          "position (the default position for a .json file)",
          [&o](const std::vector<std::string>& v) {
            o.ChartM = static_cast<int32_t>(ParseInt("--chart", v[0], kMinM, kMaxMLimit));
            o.ChartSigma =
                static_cast<int32_t>(ParseInt("--chart", v[1], kMinSigma, kMaxSigmaLimit));
            o.Chart = v[2];
          });
  t.Value("--chart-scale", "auto|POSITION",
          "with --chart: 'auto' makes the cell's longest bar fill the chart; a scale position "
          "5..1000 replaces the file's",
          [&o](const std::string& value) {
            if (value == "auto")
              o.ChartAuto = true;
            else
              o.ChartPosition = static_cast<int32_t>(ParseInt("--chart-scale", value, 5, 1000));
          });
  t.Footer(kShowFooter);
}

// What show takes for a detail file.
struct TShowDetailOptions {
  bool Csv = false;
  std::string Chart;
};

constexpr const char* kShowDetailUsage = "matchbench-cli show FILE.det [options]";
constexpr const char* kShowDetailAbout =
    "A detail file (.det) shows its search kind, settings and the median of every point and "
    "algorithm in microseconds.";

void DeclareShowDetailOptions(TOptionTable& t, TShowDetailOptions& o) {
  t.Flag("--csv",
         "print the medians as CSV instead: the point, then tenths of a microsecond per "
         "algorithm (0 for no value)",
         o.Csv);
  t.Value("--chart", "FILE", "draw the chart of the medians instead (PNG for .png, else BMP)",
          o.Chart);
}

// Both tables' help: result files, then detail files.
void PrintShowHelp() {
  TShowOptions o;
  TOptionTable results("show", kShowUsage, kShowAbout);
  DeclareShowOptions(results, o);
  TShowDetailOptions d;
  TOptionTable details("show", kShowDetailUsage, kShowDetailAbout);
  DeclareShowDetailOptions(details, d);
  std::fputs((results.Help() + "\n" + details.Help()).c_str(), stdout);
}

}  // namespace

int ShowCommand(int argc, char** argv) {
  const std::string path = argc > 2 ? argv[2] : "";
  if (path == "--help") {
    PrintShowHelp();
    return 0;
  }
  if (path.rfind("--", 0) == 0) throw TUsageError("show: expected a file name");
  if (path.empty()) throw TUsageError("missing result file");
  if (EndsWith(path, ".det")) {
    TShowDetailOptions d;
    TOptionTable table("show", kShowDetailUsage, kShowDetailAbout);
    DeclareShowDetailOptions(table, d);
    table.UnknownOptionNote(" for a detail file");
    if (!table.Parse(argc, argv, 3)) return 0;
    return ShowDetailFile(path, d.Csv, d.Chart);
  }
  TShowOptions o;
  TOptionTable table("show", kShowUsage, kShowAbout);
  DeclareShowOptions(table, o);
  if (!table.Parse(argc, argv, 3)) return 0;
  if (o.Ties && o.Map.empty()) throw TUsageError("show: --ties goes with --map");
  if (o.Legend && o.Map.empty()) throw TUsageError("show: --legend goes with --map");
  if ((o.ChartAuto || o.ChartPosition > 0) && o.Chart.empty())
    throw TUsageError("show: --chart-scale goes with --chart");
  if (EndsWith(path, ".json")) return ShowJsonFile(path, o);
  return ShowResultFile(path, o);
}

}  // namespace mb::cli
