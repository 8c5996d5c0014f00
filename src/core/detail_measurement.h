#pragma once
// The detail measurement, one implementation for the three search kinds.
//
// Cycle after cycle, for each enabled algorithm and each point of the varying
// quantity, it makes the text and the pattern(s), times one dispatcher call
// and keeps the sample in the point's ascending list, whose median it updates.
// Each call reads the text and the pattern where a run's iteration would
// place them (placement.h), cycle c as iteration c - 1 of the point's cell.
// It has no fixed number of cycles: it ends when the measurement is stopped,
// which it notices only right after letting the host process events: after
// every point with "lange Messung", otherwise after every algorithm.

#include <cstdio>
#include <string>
#include <string_view>
#include <utility>

#include "core/benchmark_run.h"
#include "core/contention_guard.h"
#include "core/detail_model.h"
#include "core/external_entry.h"
#include "core/placement.h"
#include "core/random.h"
#include "core/run_case.h"
#include "core/run_records.h"
#include "core/text_rows.h"
#include "core/timed_call.h"
#include "platform/heap_policy.h"

namespace mb {

// What a detail measurement needs of the program around it. The detail
// window, the command-line front end and the tests each implement it.
class IDetailHost {
 public:
  virtual ~IDetailHost() = default;

  // The medians have changed: redraw the kind's chart.
  virtual void ChartChanged() = 0;

  // Lets pending events run. Returning false stops the measurement as
  // "Abbruch" does; the window stops it by clearing DetailRunning instead.
  virtual bool ProcessEvents() = 0;

  // "lange Messung": read after every point; when set, the chart is redrawn
  // and events run after every point instead of after every algorithm.
  virtual bool LongMeasurement() = 0;

  // A modal warning ("Warnung", one button "OK"); the measurement goes on after it.
  virtual void Warning(std::string_view text) = 0;

  // A modal error box with the message of an error raised inside an
  // algorithm; the call counts as "not run".
  virtual void Error(std::string_view message) = 0;

  // A full cycle over all algorithms and points has ended; cycles counts the
  // cycles of this measurement from 1. Returning false ends the measurement
  // here: the window never does; headless hosts end after a number of cycles.
  virtual bool CycleFinished(int64_t /*cycles*/) { return true; }
};

// The series of the entries beyond the catalogue (plug-ins) in a detail
// measurement: like the kind's own, a sorted sample list and its median per
// point and entry. They are measured after the catalogue's entries in every
// cycle; the detail file does not keep them.
struct TDetailExtraSeries {
  std::vector<IExternalEntry*> Entries;
  std::vector<std::vector<TIntArray>> Lists;  // [v][e]
  std::vector<std::vector<int64_t>> Medians;  // [v][e], 0: no sample yet

  // Empty series for points 0..varValue.
  void Reset(int32_t varValue) {
    const std::size_t points = static_cast<std::size_t>(varValue) + 1;
    Lists.assign(points, std::vector<TIntArray>(Entries.size()));
    Medians.assign(points, std::vector<int64_t>(Entries.size(), 0));
  }
};

// "Ungültige Einstellung %s=%d (erlaubt %d bis %d). Messung nicht gestartet.",
// or "" when a measurement can be made with the kind's settings and series.
template <class Kind>
std::string DetailMeasurementProblem(const TDetailKindState<Kind>& state) {
  const TDetailSettings& s = state.Settings;
  const TDetailSettingProblem p = DetailSettingsProblem(Kind::Kind, s);
  if (p.Field != nullptr) {
    char message[256];
    std::snprintf(message, sizeof message,
                  "Ung\u00fcltige Einstellung %s=%d (erlaubt %d bis %d). Messung nicht gestartet.",
                  p.Field, p.Value, p.Low, p.High);
    return message;
  }
  const std::size_t points = static_cast<std::size_t>(s.VarValue) + 1;
  if (state.Lists.size() != points || state.Medians.size() != points)
    return "Messreihen passen nicht zu den Einstellungen. Messung nicht gestartet.";
  return "";
}

// Measures kind until running is false. execute(const TRunCase&, int index)
// is the kind's dispatcher without hit list: it runs algorithm index on the
// case's text and pattern(s) and returns whether the algorithm ran. Only that
// call lies between the two counter readings (timed_call.h).
//
// After every pass of the host's ProcessEvents the series may have been
// replaced (a load, "Übernehmen", a preset); all of these clear running, and
// the loop then returns before it touches the series again.
//
// With text (Modus 0), every point searches that real text instead of a new
// random one each cycle, with patterns cut from it or drawn over its bytes.
//
// With extras, their entries follow the catalogue's in every cycle.
//
// guarded: each call is made on a processor core the measurement has to
// itself where it can, as a run's are (contention_guard.h).
template <class Kind, class Execute>
void MeasureDetails(TDetailKindState<Kind>& state, bool& running, IDetailHost& host,
                    Execute&& execute, TPatternSource patterns = TPatternSource::Random,
                    const TTextRow* text = nullptr, TDetailExtraSeries* extras = nullptr,
                    bool guarded = false) {
  using Policy = TRunPolicy<Kind>;
  std::string problem = DetailMeasurementProblem(state);
  if (problem.empty() && extras != nullptr) {
    problem = ExtraEntriesProblem(extras->Entries, Kind::Kind);
    extras->Reset(state.Settings.VarValue);
  }
  if (!problem.empty()) {
    host.Warning(problem);
    return;
  }
  const TDetailSettings s = state.Settings;

  const TTimedCall timer;
  if (timer.CounterMissing()) host.Warning(kNoCounterWarning);
  KeepFreedHeapMapped();
  TContentionGuard guard(guarded);

  // Lets events run; true when the measurement has been stopped meanwhile.
  const auto stopped = [&] {
    if (!host.ProcessEvents()) running = false;
    return !running;
  };

  TSettings pattern_settings;
  pattern_settings.Count = s.Count;
  pattern_settings.ErrorQuote = s.ErrorQuote;
  TRunCase c;
  TRunPlacement placement;
  Policy::Prepare(c, pattern_settings);  // the pattern set is made once, refilled at every point
  if (s.Modus != 0) text = nullptr;
  if (text) c.Text = text->Bytes;
  const auto draw_patterns = [&](int32_t m, int32_t sigma) {
    if (patterns == TPatternSource::Text) {
      CutPatternsFromText(c, m, sigma);
    } else if (text == nullptr) {
      Policy::DrawPatterns(c, m, sigma);
    } else if (c.Patterns.empty()) {
      DrawOverAlphabet(*text, m, c.Pattern, RandomGenerator());
    } else {
      for (std::string& p : c.Patterns) DrawOverAlphabet(*text, m, p, RandomGenerator());
    }
  };

  for (int64_t cycle = 1; running; ++cycle) {
    if (s.Modus == 0 && text == nullptr) CreateRandomText(s.TextSize, s.ConstValue, c.Text);
    const std::size_t entries = Kind::N + (extras ? extras->Entries.size() : 0);
    for (std::size_t i = 0; i < entries; ++i) {
      if (i < Kind::N && !state.Enabled[i]) {
        if (stopped()) return;
        continue;
      }
      for (int32_t v = FirstDetailPoint(s.Modus); v <= s.VarValue; ++v) {
        if (s.Modus == 0) {
          draw_patterns(v, s.ConstValue);
        } else {
          CreateRandomText(s.TextSize, v, c.Text);
          draw_patterns(s.ConstValue, v);
        }
        // The text and the pattern lie where a run's iteration of this cell
        // would place them, at offsets that change from cycle to cycle.
        if (s.Modus == 0)
          placement.Place(c, v, s.ConstValue, cycle - 1);
        else
          placement.Place(c, s.ConstValue, v, cycle - 1);
        const std::size_t point = static_cast<std::size_t>(v);
        THitList<Kind>* no_list = nullptr;
        int64_t ticks = 0;
        bool ran = false;
        guard.Measure([&] {
          ran = timer.Time(
              [&] {
                return i < Kind::N
                           ? execute(std::as_const(c), static_cast<int>(i))
                           : extras->Entries[i - Kind::N]->Search(std::as_const(c), no_list);
              },
              ticks);
        });
        const bool extra = i >= Kind::N;
        TIntArray& list = extra ? extras->Lists[point][i - Kind::N] : state.Lists[point][i];
        int64_t& median = extra ? extras->Medians[point][i - Kind::N] : state.Medians[point][i];
        if (ran) InsertSorted(list, CounterToDetailSample(ticks, timer.Frequency()));
        if (!list.empty()) median = MedianOf(list);

        if (host.LongMeasurement()) {
          host.ChartChanged();
          if (stopped()) break;
        }
      }
      host.ChartChanged();
      if (stopped()) return;
      if (stopped()) return;
    }
    if (!host.CycleFinished(cycle)) running = false;
  }
}

}  // namespace mb
