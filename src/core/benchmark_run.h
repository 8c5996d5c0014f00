#pragma once
// The benchmark run, one implementation for the three search kinds.
//
// For sigma = 2..MaxSigma, m = 1..MaxM and each iteration it makes the text
// and the pattern(s), times every enabled algorithm of the catalogue through
// its dispatcher, optionally checks that all of them report the same hits,
// stores the mean time per cell and lets the host paint the cell and process
// events. Only the dispatcher call lies between the two counter readings.

#include <string>
#include <utility>

#include "core/model.h"
#include "core/run_case.h"
#include "core/run_host.h"
#include "core/run_summary.h"
#include "platform/clock.h"
#include "platform/priority.h"

namespace mb {

inline constexpr const char* kNoCounterWarning =
    "Genaue Zeitmessung nicht m\u00f6glich. Angezeigt Werte k\u00f6nnen unsinnig sein.";

// Why a run cannot be made with these settings (values a file may carry that
// no control can produce), or "" when it can.
std::string RunSettingsProblem(TSearchKind kind, const TSettings& settings, int32_t gridMaxM,
                               int32_t gridMaxSigma);

// Runs the benchmark of Kind. execute(const TRunCase&, int index, THitList<Kind>* hits)
// is the kind's dispatcher: it runs algorithm index, appends its hits when a
// list is given and returns whether the algorithm ran.
template <class Kind, class Execute>
void RunBenchmark(TKindState<Kind>& state, bool& running, const TAlgorithmNames<Kind>& names,
                  IRunHost& host, Execute&& execute) {
  using Policy = TRunPolicy<Kind>;
  const TSettings s = state.Settings;
  const std::string problem =
      RunSettingsProblem(Kind::Kind, s, state.Statistics.MaxM(), state.Statistics.MaxSigma());
  if (!problem.empty()) {
    host.Warning(problem);
    return;
  }

  int64_t frequency = PerformanceFrequency();
  if (frequency == 0) {
    frequency = 1;
    host.Warning(kNoCounterWarning);
  }
  running = true;
  const int64_t start_tick = TickCount();
  TIterationTimes<Kind> times(static_cast<std::size_t>(s.Iterations));

  // With hit checking on, only the iteration's reference list and the list
  // being filled are kept: comparing every list with the reference needs no more.
  const bool check = host.CheckHits();
  THitList<Kind> reference;
  THitList<Kind> current;

  TRunCase c;
  Policy::Prepare(c, s);

  int64_t cells = 0;
  for (int32_t sigma = 2; sigma <= s.MaxSigma; ++sigma) {
    // Mode 2 draws the alphabet's text before its first measured cell, which
    // on a full grid is the start of the alphabet.
    bool sigma_text = false;
    for (int32_t m = 1; m <= s.MaxM; ++m) {
      if (!host.MeasureCell(m, sigma)) continue;
      ++cells;
      if (s.CreateText == 2 && !sigma_text) CreateRandomText(s.TextSize, sigma, c.Text);
      sigma_text = true;
      if (s.CreateText == 1) CreateRandomText(s.TextSize, sigma, c.Text);
      for (int32_t it = 0; it < s.Iterations; ++it) {
        if (s.CreateText == 0) CreateRandomText(s.TextSize, sigma, c.Text);
        Policy::DrawPatterns(c, m, sigma);
        int reference_index = -1;
        reference.clear();
        for (std::size_t i = 0; i < Kind::N; ++i) {
          if (!state.Enabled[i]) {
            times[it][i] = 0;
            continue;
          }
          THitList<Kind>* list = nullptr;
          if (check) {
            list = reference_index < 0 ? &reference : &current;
            list->clear();
          }
          if (host.RealTime()) SetRealTimePriority();
          const int64_t t0 = PerformanceCounter();
          const bool ran = execute(std::as_const(c), static_cast<int>(i), list);
          int64_t ns = 0;
          if (ran) ns = CounterToNanoseconds(PerformanceCounter() - t0, frequency);
          times[it][i] = ns;
          SetNormalPriority();
          if (!ran || list == nullptr) continue;

          Policy::SortHits(*list);
          if (reference_index < 0) {
            reference_index = static_cast<int>(i);
          } else if (!Policy::Equal(list, &reference)) {
            host.LogLine(WrongResultLine(names[i], m, sigma));
            host.LogLine(
                HitCountLine(names[reference_index], reference.size(), names[i], list->size()));
            Policy::MoreMismatchLines(host, c, reference, *list);
          }
        }
      }

      TTimeRow<Kind>& cell = state.Statistics(m, sigma);
      for (std::size_t i = 0; i < Kind::N; ++i)
        cell[i] = state.Enabled[i] ? KindAverageTime<Kind>(times, static_cast<int>(i)) : 0;
      host.CellFinished(m, sigma, KindBestAlgorithm<Kind>(cell, state.Enabled));
      if (!host.ProcessEvents()) running = false;
      if (!running) return;  // cancelled: no run time, no summary, no file
    }
  }

  state.RunTime = TickCount() - start_tick;
  host.LogLine(RunSummaryOf(s, state.RunTime, cells));
  running = false;
  if (host.AutoSave()) host.Save(Policy::SaveName(CurrentDateText(), s));
}

}  // namespace mb
