// matchbench-cli show FILE.dpl: what a result file holds.

#include <algorithm>
#include <cstdio>
#include <iostream>

#include "algorithms/catalogues.h"
#include "cli/args.h"
#include "cli/commands.h"
#include "cli/detail_commands.h"
#include "cli/grid_text.h"
#include "cli/kind_table.h"
#include "core/format.h"
#include "core/run_summary.h"
#include "results/atomic_file.h"
#include "results/comparison_chart.h"
#include "results/picture_export.h"
#include "results/result_file.h"

namespace mb::cli {

const char* const kShowHelp =
    "usage: matchbench-cli show FILE.dpl [--csv] [--map FILE] [--chart M SIGMA FILE]\n"
    "       matchbench-cli show FILE.det [--csv] [--chart FILE]\n"
    "\n"
    "Prints the search kind, the settings and the run summary of a result file,\n"
    "and the best algorithm of every cell as a text map (largest alphabet at the\n"
    "top, pattern length growing to the right) with a legend.\n"
    "\n"
    "options:\n"
    "  --csv                print the grid as CSV instead: m, sigma, nanoseconds\n"
    "                       per algorithm, best algorithm\n"
    "  --map FILE           write the framed best-algorithm map as a picture\n"
    "                       (.bmp, or .png by the extension)\n"
    "  --chart M SIGMA FILE write the comparison chart of cell (M, SIGMA) as a\n"
    "                       picture, at the file's scale position\n"
    "\n"
    "A file that cannot be read as a result file gives its message and exit status 2.\n";

namespace {

int WritePictures(const TModel& model, int32_t kind, const TResultData& data,
                  const std::string& map, const std::string& chart, int32_t m, int32_t sigma) {
  const auto colors = CatalogueOf(kind).Colors;
  std::string error;
  if (!map.empty()) error = SaveMapPicture(model, kind, colors, map);
  if (error.empty() && !chart.empty()) {
    const int32_t position = std::clamp(data.ScalePosition, 5, 1000);
    error = SaveComparisonChart(
        model, kind, colors, ChartScale(position, model.Simple.Settings.TextSize), m, sigma, chart);
  }
  if (error.empty()) return 0;
  std::fprintf(stderr, "%s\n", error.c_str());
  return 1;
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
  bool csv = false;
  std::string map, chart;
  int32_t chart_m = 0, chart_sigma = 0;
  for (std::string opt = args.NextOption(); !opt.empty(); opt = args.NextOption()) {
    if (opt == "--csv") {
      csv = true;
    } else if (opt == "--map") {
      map = args.Value(opt);
    } else if (opt == "--chart") {
      chart_m = static_cast<int32_t>(ParseInt(opt, args.Value(opt), kMinM, kMaxMLimit));
      chart_sigma = static_cast<int32_t>(ParseInt(opt, args.Value(opt), kMinSigma, kMaxSigmaLimit));
      chart = args.Value(opt);
    } else if (opt == "--help") {
      std::fputs(kShowHelp, stdout);
      std::fputs(kShowDetailHelp, stdout);
      return 0;
    } else
      throw TUsageError("show: unknown option " + opt);
  }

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
      if (!map.empty() || !chart.empty())
        return WritePictures(model, kind, data, map, chart, chart_m, chart_sigma);
      if (csv) {
        WriteGridCsv(std::cout, model, kind);
        return 0;
      }
      const TSettings& s = data.Settings;
      const TCliKind& info = KindInfo(kind);
      std::cout << "File:         " << path << '\n'
                << "Search kind:  " << kind << " (" << info.Caption << ")\n"
                << "MaxM:         " << s.MaxM << '\n'
                << "MaxSigma:     " << s.MaxSigma << '\n'
                << "TextSize:     " << s.TextSize << " (" << TextSizeName(s.TextSize) << ")\n"
                << "Iterations:   " << s.Iterations << '\n';
      if (kind == kMultiKind) std::cout << "Count:        " << s.Count << '\n';
      if (kind == kApproxKind) std::cout << "ErrorQuote:   " << s.ErrorQuote << '\n';
      std::cout << "CreateText:   " << s.CreateText << '\n'
                << "Scale:        " << data.ScalePosition << '\n';
      // The summary's "\r\n" is the log memo's line break.
      std::string summary;
      for (char c : RunSummary(model))
        if (c != '\r') summary += c;
      std::cout << summary << "\n\n";
      WriteGridMap(std::cout, model, kind);
      return 0;
    }
  }
  std::fprintf(stderr, "%s\n", error.c_str());
  return 2;
}

}  // namespace mb::cli
