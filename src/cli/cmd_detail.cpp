// matchbench-cli detail KIND: a detail measurement without windows; and
// "show FILE.det": what a detail file holds.

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <memory>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "algorithms/extended_entries.h"
#include "algorithms/kind_registry.h"
#include "cli/algorithm_name.h"
#include "cli/common_options.h"
#include "cli/detail_commands.h"
#include "cli/output_file.h"
#include "cli/plugin_options.h"
#include "cli/text_files.h"
#include "core/format.h"
#include "core/kind_state.h"
#include "core/random.h"
#include "core/text_rows.h"
#include "platform/clock.h"
#include "platform/program_folder.h"
#include "results/atomic_file.h"
#include "results/csv_fields.h"
#include "results/detail_chart.h"
#include "results/detail_file.h"
#include "results/picture_export.h"
#include "runs/detail_runs.h"

namespace mb::cli {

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
  int64_t samples = 0;
  VisitKind(model, kind, [&](const auto& state) { samples = DetailSampleCount(state); });
  return samples;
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
  VisitKind(model, kind, [&](const auto& state) {
    data.Medians = MedianRecords(state.Medians);
    data.Enabled = state.Enabled;
  });
  data.LineColors = DescribeKind(kind).Catalogue.LineColors;
  data.Markers = DescribeKind(kind).Catalogue.Markers;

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

// Writes the chart of kind to path; returns "" or the message.
std::string SaveChart(const TDetailModel& model, int32_t kind, const std::string& path) {
  EnsureGuiApplication();
  return SavePicture(DetailChartOf(model, kind), path);
}

struct TDetailCommandOptions {
  const TKindDescription* Kind = nullptr;
  TDetailSettings Settings;
  int64_t Cycles = 5;
  TCommonOptions Common;
  std::string Out, Chart, TextFile, Csv;
  TPatternSource Patterns = TPatternSource::Random;
  bool PatternsGiven = false, ModusGiven = false, Extended = false;
  std::vector<std::string> Plugins;
};

constexpr const char* kDetailAbout =
    "Measures the algorithms of a search kind along one axis: with --modus 0 the alphabet size "
    "is fixed and the pattern length m runs 1..VAR_VALUE, with --modus 1 the pattern length is "
    "fixed and sigma runs 2..VAR_VALUE. Every cycle times each enabled algorithm once at every "
    "point and keeps every sample; a line per cycle goes to stdout. After the last cycle the "
    "detail file is saved. Ctrl-C ends the measurement after the current cycle and still saves "
    "the cycles done (exit status 130); a second Ctrl-C quits at once.";

void DeclareDetailOptions(TOptionTable& t, TDetailCommandOptions& o) {
  TDetailSettings& s = o.Settings;
  t.Number(
      "--modus", "0|1", "0 alphabet size fixed, 1 pattern length fixed", 0, 1,
      [&o](int64_t v) {
        o.Settings.Modus = static_cast<int32_t>(v);
        o.ModusGiven = v != 0;
      },
      std::to_string(s.Modus));
  t.Number("--var-value", "N", "last point of the varying quantity", kMinVarValue, kMaxVarValue,
           s.VarValue);
  t.Number("--const-value", "N", "the fixed alphabet size or pattern length", kMinConstValue,
           kMaxConstValue, s.ConstValue);
  DeclareTextSize(t, o.Common);
  t.Number("--cycles", "N", "measurement cycles", 1, 1000000, o.Cycles);
  DeclareDisable(t, o.Kind, o.Common);
  t.Word("--patterns",
         "random (the default: drawn from the alphabet) or text (copied from a random position "
         "of the text)",
         {"random", "text"}, [&o](std::size_t i, const std::string&) {
           o.Patterns = i == 1 ? TPatternSource::Text : TPatternSource::Random;
           o.PatternsGiven = true;
         });
  DeclareSeed(t, o.Common);
  t.Value("--out", "FILE.det",
          "detail file (default: the proposed name in the folder Daten beside the program)", o.Out);
  t.Value("--chart", "FILE",
          "also draw the chart of the medians: PNG for .png, else BMP; the time range fits the "
          "largest median",
          o.Chart);
  t.Value("--text-file", "FILE",
          "search FILE's bytes (the first --text-size bytes when given, at most 50MB) instead of "
          "random texts, with --modus 0; patterns are cut from it unless --patterns random draws "
          "them over its bytes; the text's alphabet size is recorded as the fixed value "
          "(--const-value is ignored)",
          o.TextFile);
  t.Value("--csv", "FILE",
          "also write the medians as CSV: the point, then tenths of a microsecond per algorithm, "
          "extended entry and plug-in (0 for no value)",
          o.Csv);
  t.Values("--plugin", "NAME|FILE",
           "also measure a plug-in of the kind (a baseline's short name or a shared library's "
           "path), after the catalogue in every cycle; its medians go to --csv (the detail file "
           "keeps the catalogue's only)",
           o.Plugins);
  t.Word("--catalogue",
         "specified (the default: the catalogue the detail file keeps) or extended (also the "
         "algorithms that came after it, as 'run --catalogue extended' measures them: after the "
         "specified ones and before plug-ins in every cycle, their medians in --csv only, 0 "
         "where an entry refuses the pattern length)",
         {"specified", "extended"},
         [&o](std::size_t i, const std::string&) { o.Extended = i == 1; });
  DeclareOwnSetting(t, o.Kind, s);
}

bool ParseDetailOptions(int argc, char** argv, TDetailCommandOptions& o) {
  o.Kind = ReadKindWord(argc, argv, "detail");
  TOptionTable table("detail", "matchbench-cli detail exact|multi|approx [options]", kDetailAbout);
  DeclareDetailOptions(table, o);
  return table.Parse(argc, argv, FirstOptionAfterKind(o.Kind));
}

// The real text of --text-file, which fixes the text size and the alphabet.
void LoadDetailText(TDetailCommandOptions& o, TTextRow& text) {
  TDetailSettings& settings = o.Settings;
  if (o.ModusGiven)
    throw TUsageError("detail: a text file fixes the text, so only --modus 0 applies");
  const std::string problem =
      LoadTextRow(o.TextFile, o.Common.TextSize.value_or(kLargestTextRow), text);
  if (!problem.empty()) throw TUsageError("detail: " + problem);
  if (text.Truncated && !o.Common.TextSize)
    std::fprintf(stderr, "%s\n", CutNotice("detail", o.TextFile).c_str());
  if (static_cast<int64_t>(text.Bytes.size()) < settings.VarValue)
    throw TUsageError(
        "detail: the text file '" + o.TextFile + "' has " + std::to_string(text.Bytes.size()) +
        " bytes, fewer than the longest pattern (" + std::to_string(settings.VarValue) + ")");
  settings.ConstValue = text.Sigma;
  settings.TextSize = static_cast<int32_t>(text.Bytes.size());
  if (!o.PatternsGiven) o.Patterns = TPatternSource::Text;
}

// The detail file, then the CSV and the chart asked for; the exit status.
int SaveDetailOutputs(const TDetailCommandOptions& o, const TDetailModel& details,
                      const TDetailExtraSeries* extras, bool cancelled) {
  const int32_t kind = o.Kind->Kind;
  if (Failed(SaveDetailFile(details, kind, o.Out))) return 1;
  std::fprintf(stderr, "Saved %s\n", o.Out.c_str());
  if (!o.Csv.empty()) {
    std::ostringstream text_csv;
    VisitKind(details, kind,
              [&](const auto& state) { WriteMediansCsv(text_csv, state, *o.Kind, extras); });
    if (!WriteOutputFile(o.Csv, text_csv.str())) return 1;
  }
  if (!o.Chart.empty()) {
    if (Failed(SaveChart(details, kind, o.Chart))) return 1;
    std::fprintf(stderr, "Saved chart %s\n", o.Chart.c_str());
  }
  return cancelled ? 130 : 0;
}

}  // namespace

int DetailCommand(int argc, char** argv) {
  TDetailCommandOptions o;
  if (!ParseDetailOptions(argc, argv, o)) return 0;
  ResolveDisabledNames("detail", *o.Kind, o.Extended, o.Common);
  const int32_t kind = o.Kind->Kind;
  TLoadedPlugins plugins;
  plugins.Load(o.Plugins, o.Kind->Kind, "detail");
  // The extended catalogue's entries, then the plug-ins, after the specified ones.
  auto extended =
      o.Extended ? MakeExtendedEntries(kind) : std::vector<std::unique_ptr<TExtendedRunEntry>>{};
  LeaveOutDisabled(extended, o.Common);
  if (!extended.empty() && o.Csv.empty())
    throw TUsageError(
        "detail: the detail file keeps the specified catalogue's entries only; --csv FILE takes "
        "the other entries' medians");
  if (!plugins.Empty() && o.Csv.empty())
    throw TUsageError(
        "detail: the detail file keeps the catalogue's entries only; --csv FILE takes the "
        "plug-ins' medians");
  TDetailExtraSeries extras;
  for (const auto& entry : extended) extras.Entries.push_back(entry.get());
  extras.Entries.insert(extras.Entries.end(), plugins.Entries().begin(), plugins.Entries().end());

  o.Settings.TextSize = o.Common.TextSize.value_or(o.Settings.TextSize);
  TTextRow text;
  if (!o.TextFile.empty()) LoadDetailText(o, text);
  SeedGenerator(o.Common);
  TDetailModel details;
  InitDetails(details, kind, o.Settings);
  VisitKind(details, kind, [&](auto& state) { DisableEntries(state, o.Common.Disabled); });
  if (o.Out.empty()) o.Out = DataFolder() + DetailFileName(kind, o.Settings);

  for (const std::string& note : UnsupportedEntryNotes(o.Extended ? kind : -1))
    std::fprintf(stderr, "%s\n", note.c_str());
  TDetailExtraSeries* measured = extras.Entries.empty() ? nullptr : &extras;
  TDetailCliHost host(details, kind, o.Cycles);
  RunDetailMeasurement(details, kind, host, o.Patterns, o.TextFile.empty() ? nullptr : &text,
                       measured);
  const bool cancelled = interrupted != 0;
  if (host.Done() == 0) return cancelled ? 130 : 1;  // refused; the warning says why
  return SaveDetailOutputs(o, details, measured, cancelled);
}

int ShowDetailFile(const std::string& path, bool csv, const std::string& chartPath) {
  std::string bytes;
  std::string error = ReadFilePrefix(path, kMaxDetailFileBytes + 1, bytes);
  TDetailData data;
  if (error.empty()) error = ParseDetailFile(bytes, data);
  if (Failed(error)) return 2;
  bytes = std::string();
  const int32_t kind = data.Kind;
  const bool nanoseconds = data.Nanoseconds;
  const int64_t samples = data.Samples;
  TDetailModel details;
  ApplyDetailData(details, std::move(data));

  if (!chartPath.empty()) {
    if (Failed(SaveChart(details, kind, chartPath))) return 1;
    std::fprintf(stderr, "Saved chart %s\n", chartPath.c_str());
    return 0;
  }

  const TKindDescription& info = DescribeKind(kind);
  if (csv) {
    VisitKind(details, kind, [&](const auto& state) { WriteMediansCsv(std::cout, state, info); });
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
  if (const TOwnSettingOption* own = OwnSettingOption(kind))
    std::cout << OwnSettingLine(*own, s.*own->DetailSetting);
  std::cout << "Samples:      " << samples << "\n\n"
            << "Medians in microseconds (- where an algorithm has none):\n";
  VisitKind(details, kind, [&](const auto& state) { WriteMediansTable(std::cout, state, info); });
  return 0;
}

}  // namespace mb::cli
