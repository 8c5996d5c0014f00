// matchbench-cli detail KIND: a detail measurement without windows; and
// "show FILE.det": what a detail file holds.

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "algorithms/approx_catalogue.h"
#include "algorithms/exact_catalogue.h"
#include "algorithms/kind_registry.h"
#include "algorithms/multi_catalogue.h"
#include "cli/args.h"
#include "cli/common_options.h"
#include "cli/detail_commands.h"
#include "cli/plugin_options.h"
#include "core/format.h"
#include "core/random.h"
#include "core/text_rows.h"
#include "platform/clock.h"
#include "platform/program_folder.h"
#include "results/atomic_file.h"
#include "results/detail_chart.h"
#include "results/detail_file.h"
#include "results/picture_export.h"
#include "runs/detail_runs.h"

namespace mb::cli {

const char* const kDetailHelp =
    "usage: matchbench-cli detail exact|multi|approx [options]\n"
    "\n"
    "Measures the algorithms of a search kind along one axis: with --modus 0 the\n"
    "alphabet size is fixed and the pattern length m runs 1..VAR_VALUE, with\n"
    "--modus 1 the pattern length is fixed and sigma runs 2..VAR_VALUE. Every\n"
    "cycle times each enabled algorithm once at every point and keeps every\n"
    "sample; a line per cycle goes to stdout. After the last cycle the detail\n"
    "file is saved. Ctrl-C ends the measurement after the current cycle and\n"
    "still saves the cycles done (exit status 130); a second Ctrl-C quits at once.\n"
    "\n"
    "options:\n"
    "  --modus 0|1          0 alphabet size fixed, 1 pattern length fixed (default 0)\n"
    "  --var-value N        last point of the varying quantity, 1..400 (default 150)\n"
    "  --const-value N      the fixed alphabet size or pattern length, 2..254\n"
    "                       (default 26)\n"
    "  --text-size SIZE     10KB, 100KB, 1MB, 10MB, 50MB or a byte count\n"
    "                       1..52428800 (default 100KB)\n"
    "  --cycles N           measurement cycles, 1..1000000 (default 5)\n"
    "  --disable I,J,...    leave out algorithms by catalogue index\n"
    "  --patterns MODE      random (default: drawn from the alphabet) or text\n"
    "                       (copied from a random position of the text)\n"
    "  --seed N             seed of the random texts, 0..4294967295\n"
    "                       (default: from the clock)\n"
    "  --out FILE.det       detail file (default: the proposed name in the folder\n"
    "                       Daten beside the program)\n"
    "  --chart FILE         also draw the chart of the medians: PNG for .png, else\n"
    "                       BMP; the time range fits the largest median\n"
    "  --text-file FILE     search FILE's bytes (the first --text-size bytes when\n"
    "                       given, at most 50MB) instead of random texts, with\n"
    "                       --modus 0; patterns are cut from it unless --patterns\n"
    "                       random draws them over its bytes; the text's alphabet\n"
    "                       size is recorded as the fixed value (--const-value\n"
    "                       is ignored)\n"
    "  --csv FILE           also write the medians as CSV: the point, then\n"
    "                       tenths of a microsecond per algorithm and plug-in\n"
    "                       (0 for no value)\n"
    "  --plugin NAME|FILE   also measure a plug-in of the kind (a baseline's\n"
    "                       short name or a shared library's path), after the\n"
    "                       catalogue in every cycle; its medians go to --csv\n"
    "                       (the detail file keeps the catalogue's only)\n"
    "\n"
    "multi only:\n"
    "  --count N            patterns per pattern set, 2..10000 (default 10)\n"
    "approx only:\n"
    "  --error-quote N      errors allowed in percent of the pattern length,\n"
    "                       1..90 (default 30)\n";

const char* const kShowDetailHelp =
    "A detail file (.det) shows its search kind, settings and the median of every\n"
    "point and algorithm in microseconds; --csv prints the medians as CSV (point,\n"
    "then tenths of a microsecond per algorithm, 0 for no value); --chart FILE\n"
    "draws the chart of the medians instead (PNG for .png, else BMP).\n";

namespace {

volatile std::sig_atomic_t interrupted = 0;

extern "C" void OnDetailInterrupt(int) {
  interrupted = 1;
  static const char kNote[] =
      "\nCancelled: the measurement ends after this cycle (Ctrl-C again quits at once).\n";
  const ssize_t written = ::write(STDERR_FILENO, kNote, sizeof kNote - 1);
  static_cast<void>(written);
  std::signal(SIGINT, SIG_DFL);
}

int64_t SampleCount(const TDetailModel& model, int32_t kind) {
  if (kind == kMultiKind) return DetailSampleCount(model.Multi);
  if (kind == kApproxKind) return DetailSampleCount(model.Approx);
  return DetailSampleCount(model.Simple);
}

// Prints a line per cycle and ends the measurement after the asked number of
// cycles or after a Ctrl-C. Events need no processing here.
class TDetailCliHost : public IDetailHost {
 public:
  TDetailCliHost(const TDetailModel& model, int32_t kind, int64_t cycles)
      : model_(model), kind_(kind), cycles_(cycles), cycle_start_(TickCount()) {
    interrupted = 0;
    std::signal(SIGINT, OnDetailInterrupt);
  }
  ~TDetailCliHost() override { std::signal(SIGINT, SIG_DFL); }

  void ChartChanged() override {}
  bool ProcessEvents() override { return true; }
  bool LongMeasurement() override { return false; }
  void Warning(std::string_view text) override {
    std::fprintf(stderr, "Warnung: %.*s\n", static_cast<int>(text.size()), text.data());
  }
  void Error(std::string_view message) override {
    std::fprintf(stderr, "Fehler: %.*s\n", static_cast<int>(message.size()), message.data());
  }
  bool CycleFinished(int64_t cycles) override {
    const int64_t now = TickCount();
    done_ = cycles;
    std::printf("cycle %lld/%lld: %lld samples in all, %.3f s\n", static_cast<long long>(cycles),
                static_cast<long long>(cycles_), static_cast<long long>(SampleCount(model_, kind_)),
                static_cast<double>(now - cycle_start_) / 1000.0);
    std::fflush(stdout);
    cycle_start_ = now;
    return interrupted == 0 && cycles < cycles_;
  }

  int64_t Done() const { return done_; }

 private:
  const TDetailModel& model_;
  int32_t kind_;
  int64_t cycles_;
  int64_t done_ = 0;
  int64_t cycle_start_;
};

// The chart of a kind as the window draws it, with the scale track bar set so
// that the largest median lies inside the visible range.
TCanvas DetailChartOf(const TDetailModel& model, int32_t kind) {
  TDetailChartData data;
  data.Kind = kind;
  const TDetailSettings& s = DetailSettingsOf(model, kind);
  data.Modus = s.Modus;
  data.VarValue = s.VarValue;
  const auto take = [&](const auto& state, const auto& colors, const auto& markers) {
    data.Medians = MedianRecords(state.Medians);
    data.Enabled = state.Enabled;
    data.LineColors = colors;
    data.Markers = markers;
  };
  if (kind == kMultiKind)
    take(model.Multi, MultiLineColors, MultiMarkers);
  else if (kind == kApproxKind)
    take(model.Approx, ApproxLineColors, ApproxMarkers);
  else
    take(model.Simple, SimpleLineColors, SimpleMarkers);

  int64_t largest = 0;
  for (std::size_t at = 0; at < data.Medians.size(); ++at)
    if (data.Enabled[at % data.Enabled.size()]) largest = std::max(largest, data.Medians[at]);
  TDetailTrackBars bars;
  if (largest > 0) {
    // S^2 microseconds must reach the largest median (tenths of a microsecond).
    const int64_t micros = (largest + 9) / 10;
    int64_t scale = static_cast<int64_t>(std::ceil(std::sqrt(static_cast<double>(micros))));
    while (scale > 1 && (scale - 1) * (scale - 1) >= micros) --scale;
    bars.Scale = static_cast<int32_t>(std::clamp<int64_t>(scale, 1, 2500));
  }
  return DrawDetailChart(kDetailChartWidth, kDetailChartHeight, data, bars);
}

std::string CsvField(const std::string& text) {
  if (text.find_first_of(",\"\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + "\"";
}

// With extras, their columns follow the catalogue's.
template <class Kind>
void WriteMediansCsv(std::ostream& out, const TDetailKindState<Kind>& state,
                     const TKindDescription& info, const TDetailExtraSeries* extras = nullptr) {
  const TDetailSettings& s = state.Settings;
  out << (s.Modus == 0 ? "m" : "sigma");
  for (const char* name : info.Catalogue.Names) out << ',' << CsvField(name);
  if (extras)
    for (const IExternalEntry* entry : extras->Entries) out << ',' << CsvField(entry->Name());
  out << '\n';
  for (int32_t v = FirstDetailPoint(s.Modus); v <= s.VarValue; ++v) {
    const std::size_t point = static_cast<std::size_t>(v);
    out << v;
    for (int64_t t : state.Medians[point]) out << ',' << t;
    if (extras && point < extras->Medians.size())
      for (int64_t t : extras->Medians[point]) out << ',' << t;
    out << '\n';
  }
}

template <class Kind>
void WriteMediansTable(std::ostream& out, const TDetailKindState<Kind>& state,
                       const TKindDescription& info) {
  const TDetailSettings& s = state.Settings;
  char cell[64];
  std::snprintf(cell, sizeof cell, "%5s |", s.Modus == 0 ? "m" : "sigma");
  out << cell;
  for (std::size_t i = 0; i < Kind::N; ++i) {
    std::snprintf(cell, sizeof cell, " %9zu", i);
    out << cell;
  }
  out << '\n';
  for (int32_t v = FirstDetailPoint(s.Modus); v <= s.VarValue; ++v) {
    std::snprintf(cell, sizeof cell, "%5d |", v);
    out << cell;
    for (int64_t t : state.Medians[static_cast<std::size_t>(v)]) {
      if (t == 0)
        std::snprintf(cell, sizeof cell, " %9s", "-");
      else
        std::snprintf(cell, sizeof cell, " %9.1f", static_cast<double>(t) / 10.0);
      out << cell;
    }
    out << '\n';
  }
  for (std::size_t i = 0; i < info.Catalogue.Names.size(); ++i) {
    std::snprintf(cell, sizeof cell, "  %2zu = ", i);
    out << cell << info.Catalogue.Names[i] << '\n';
  }
}

template <class Visit>
void VisitDetailKind(const TDetailModel& model, int32_t kind, Visit&& visit) {
  if (kind == kMultiKind)
    visit(model.Multi);
  else if (kind == kApproxKind)
    visit(model.Approx);
  else
    visit(model.Simple);
}

// Writes the chart of kind to path; returns "" or the message.
std::string SaveChart(const TDetailModel& model, int32_t kind, const std::string& path) {
  EnsureGuiApplication();
  return SavePicture(DetailChartOf(model, kind), path);
}

}  // namespace

int DetailCommand(int argc, char** argv) {
  TArgs args(argc, argv, 2);
  const TKindDescription* kind = ParseKindWord(args, "detail", kDetailHelp);
  if (kind == nullptr) return 0;

  TDetailSettings settings;
  int64_t cycles = 5;
  TCommonOptions common;
  std::string out, chart;
  TPatternSource patterns = TPatternSource::Random;
  bool patterns_given = false, modus_given = false;
  std::string text_file, csv;
  std::vector<std::string> plugin_names;
  for (std::string opt = args.NextOption(); !opt.empty(); opt = args.NextOption()) {
    if (opt == "--help") {
      std::fputs(kDetailHelp, stdout);
      return 0;
    } else if (opt == "--plugin") {
      plugin_names.push_back(args.Value(opt));
    } else if (opt == "--csv") {
      csv = args.Value(opt);
    } else if (opt == "--patterns") {
      patterns = ParseWord(opt, args.Value(opt), {"random", "text"}) == 1 ? TPatternSource::Text
                                                                          : TPatternSource::Random;
      patterns_given = true;
    } else if (opt == "--text-file") {
      text_file = args.Value(opt);
    } else if (opt == "--modus") {
      settings.Modus = static_cast<int32_t>(ParseInt(opt, args.Value(opt), 0, 1));
      modus_given = settings.Modus != 0;
    } else if (opt == "--var-value") {
      settings.VarValue =
          static_cast<int32_t>(ParseInt(opt, args.Value(opt), kMinVarValue, kMaxVarValue));
    } else if (opt == "--const-value") {
      settings.ConstValue =
          static_cast<int32_t>(ParseInt(opt, args.Value(opt), kMinConstValue, kMaxConstValue));
    } else if (opt == "--cycles") {
      cycles = ParseInt(opt, args.Value(opt), 1, 1000000);
    } else if (opt == "--out") {
      out = args.Value(opt);
    } else if (opt == "--chart") {
      chart = args.Value(opt);
    } else if (!ParseCommonOption(opt, args, *kind, common)) {
      throw TUsageError("detail: unknown option " + opt);
    }
  }

  TLoadedPlugins plugins;
  plugins.Load(plugin_names, static_cast<TSearchKind>(kind->Kind), "detail");
  if (!plugins.Empty() && csv.empty())
    throw TUsageError(
        "detail: the detail file keeps the catalogue's entries only; --csv FILE takes the "
        "plug-ins' medians");
  TDetailExtraSeries extras;
  extras.Entries = plugins.Entries();

  settings.TextSize = common.TextSize.value_or(settings.TextSize);
  TTextRow text;
  if (!text_file.empty()) {
    if (modus_given)
      throw TUsageError("detail: a text file fixes the text, so only --modus 0 applies");
    const std::string problem =
        LoadTextRow(text_file, common.TextSize.value_or(kLargestTextRow), text);
    if (!problem.empty()) throw TUsageError("detail: " + problem);
    if (static_cast<int64_t>(text.Bytes.size()) < settings.VarValue)
      throw TUsageError(
          "detail: the text file '" + text_file + "' has " + std::to_string(text.Bytes.size()) +
          " bytes, fewer than the longest pattern (" + std::to_string(settings.VarValue) + ")");
    settings.ConstValue = text.Sigma;
    settings.TextSize = static_cast<int32_t>(text.Bytes.size());
    if (!patterns_given) patterns = TPatternSource::Text;
  }
  settings.Count = common.Count.value_or(settings.Count);
  settings.ErrorQuote = common.ErrorQuote.value_or(settings.ErrorQuote);
  SeedGenerator(common);
  TDetailModel details;
  InitDetails(details, kind->Kind, settings);
  const auto disable = [&](auto& state) {
    for (int i : common.Disabled) state.Enabled[static_cast<std::size_t>(i)] = false;
  };
  if (kind->Kind == kMultiKind)
    disable(details.Multi);
  else if (kind->Kind == kApproxKind)
    disable(details.Approx);
  else
    disable(details.Simple);
  if (out.empty()) out = DataFolder() + DetailFileName(kind->Kind, settings);

  TDetailCliHost host(details, kind->Kind, cycles);
  RunDetailMeasurement(details, kind->Kind, host, patterns, text_file.empty() ? nullptr : &text,
                       plugins.Empty() ? nullptr : &extras);
  const bool cancelled = interrupted != 0;
  if (host.Done() == 0) return cancelled ? 130 : 1;  // refused; the warning says why

  std::string error = SaveDetailFile(details, kind->Kind, out);
  if (!error.empty()) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  std::fprintf(stderr, "Saved %s\n", out.c_str());
  if (!csv.empty()) {
    std::ostringstream text_csv;
    VisitDetailKind(details, kind->Kind, [&](const auto& state) {
      WriteMediansCsv(text_csv, state, *kind, plugins.Empty() ? nullptr : &extras);
    });
    error = WriteFileAtomically(csv, text_csv.str());
    if (!error.empty()) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return 1;
    }
  }
  if (!chart.empty()) {
    error = SaveChart(details, kind->Kind, chart);
    if (!error.empty()) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return 1;
    }
    std::fprintf(stderr, "Saved chart %s\n", chart.c_str());
  }
  return cancelled ? 130 : 0;
}

int ShowDetailFile(const std::string& path, bool csv, const std::string& chartPath) {
  std::string bytes;
  std::string error = ReadFilePrefix(path, kMaxDetailFileBytes + 1, bytes);
  TDetailData data;
  if (error.empty()) error = ParseDetailFile(bytes, data);
  if (!error.empty()) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 2;
  }
  bytes = std::string();
  const int32_t kind = data.Kind;
  const bool nanoseconds = data.Nanoseconds;
  const int64_t samples = data.Samples;
  TDetailModel details;
  ApplyDetailData(details, std::move(data));

  if (!chartPath.empty()) {
    error = SaveChart(details, kind, chartPath);
    if (!error.empty()) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return 1;
    }
    std::fprintf(stderr, "Saved chart %s\n", chartPath.c_str());
    return 0;
  }

  const TKindDescription& info = DescribeKind(kind);
  if (csv) {
    VisitDetailKind(details, kind,
                    [&](const auto& state) { WriteMediansCsv(std::cout, state, info); });
    return 0;
  }
  const TDetailSettings& s = DetailSettingsOf(details, kind);
  std::cout << "File:         " << path << '\n'
            << "Search kind:  " << kind << " (" << info.Caption << ")\n"
            << "Format:       "
            << (nanoseconds ? "older file, samples in nanoseconds (converted)"
                            : "samples in tenths of a microsecond")
            << '\n'
            << "Modus:        " << s.Modus << " (" << kDetailModusItems[s.Modus] << ")\n"
            << "VarValue:     " << s.VarValue << " (" << DetailVarValueCaption(s.Modus) << ")\n"
            << "ConstValue:   " << s.ConstValue << " (" << DetailConstValueCaption(s.Modus) << ")\n"
            << "TextSize:     " << s.TextSize << " (" << TextSizeName(s.TextSize) << ")\n";
  if (kind == kMultiKind) std::cout << "Count:        " << s.Count << '\n';
  if (kind == kApproxKind) std::cout << "ErrorQuote:   " << s.ErrorQuote << '\n';
  std::cout << "Samples:      " << samples << "\n\n"
            << "Medians in microseconds (- where an algorithm has none):\n";
  VisitDetailKind(details, kind,
                  [&](const auto& state) { WriteMediansTable(std::cout, state, info); });
  return 0;
}

}  // namespace mb::cli
