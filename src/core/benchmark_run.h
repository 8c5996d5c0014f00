#pragma once
// The benchmark run, one implementation for the three search kinds.
//
// For sigma = 2..MaxSigma, m = 1..MaxM and each iteration it makes the text
// and the pattern(s), times every enabled algorithm of the catalogue through
// its dispatcher, optionally checks that all of them report the same hits,
// stores the mean time per cell and lets the host paint the cell and process
// events. Only the dispatcher call lies between the two counter readings.
//
// Around that loop sit the seams of the run's options (run_records.h): where
// the patterns come from, the order of the algorithms, untimed warm-up calls,
// sinks that receive every sample, a probe around every timed call, and the
// repetition policy (repetition_policy.h), which may ask for more iterations
// of tied cells after the grid.

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/case_source.h"
#include "core/cell_statistics.h"
#include "core/entry_list.h"
#include "core/external_entry.h"
#include "core/model.h"
#include "core/repetition_policy.h"
#include "core/run_case.h"
#include "core/run_host.h"
#include "core/run_records.h"
#include "core/run_summary.h"
#include "core/text_rows.h"
#include "platform/alloc_counter.h"
#include "platform/clock.h"
#include "platform/heap_policy.h"
#include "platform/machine.h"
#include "platform/priority.h"

namespace mb {

inline constexpr const char* kNoCounterWarning =
    "Genaue Zeitmessung nicht m\u00f6glich. Angezeigt Werte k\u00f6nnen unsinnig sein.";

// Why a run cannot be made with these settings (values a file may carry that
// no control can produce), or "" when it can.
std::string RunSettingsProblem(TSearchKind kind, const TSettings& settings, int32_t gridMaxM,
                               int32_t gridMaxSigma);

// What a run is given beyond the model and the host. The default is the
// specified run.
struct TRunSetup {
  TRunOptions Options;
  std::vector<IRunSink*> Sinks;  // receive every batch, in this order
  // Verdicts; fed before the other sinks (added to them when missing). The
  // run makes its own when it needs one and none is given.
  TCellStatistics* Statistics = nullptr;
  ICallProbe* Probe = nullptr;
  // Real texts in place of the random ones: row key sigma = 2 + i searches
  // Texts[i] (the settings' MaxSigma must be Texts.size() + 1). The text
  // stays for the whole row; every iteration gets new patterns, cut from it
  // or drawn over its alphabet as Options.Patterns says.
  std::span<const TTextRow> Texts;
  // The part of the grid to measure; the other cells keep zero times, are
  // not reported, and their draws are jumped over.
  TGridPart Part;
  // A resumed run: these cells are taken as recorded (their draws jumped
  // over, their rows reported to the sinks as if just measured) instead of
  // being measured again.
  const TRecordedCells* Recorded = nullptr;
  // Entries beyond the catalogue (plug-ins), measured after the catalogue's
  // in every iteration (in the rotation under TAlgorithmOrder::Rotate), with
  // their hits checked against the same reference. At most kMaxExtraEntries.
  std::span<IExternalEntry* const> Extras;
};

// "Checkpoint does not fit this run at m %d, sigma %d: ..." when a recorded
// cell cannot be taken (another number of rows or algorithms, or the
// generator's state after it differs: other settings or another seed).
std::string RecordedCellProblem(int32_t m, int32_t sigma, const char* what);

// What a run does at a cell: jumps over its draws (another part's cell),
// leaves it (the host measures only some cells; nothing drawn), takes it
// from a checkpoint, or measures it.
enum class TCellStep { Jump, Leave, Replay, Measure };
inline TCellStep PlanCell(const TRunSetup& setup, IRunHost& host, int32_t m, int32_t sigma,
                          int32_t maxM, const TRecordedCell*& recorded) {
  recorded = nullptr;
  if (!setup.Part.Contains(m, sigma, maxM)) return TCellStep::Jump;
  if (!host.MeasureCell(m, sigma)) return TCellStep::Leave;
  if (setup.Recorded != nullptr)
    if (const auto it = setup.Recorded->find({m, sigma}); it != setup.Recorded->end()) {
      recorded = &it->second;
      return TCellStep::Replay;
    }
  return TCellStep::Measure;
}

// Copies the recorded cell (m, sigma) into the rows of times (rows of width
// entries each, one per hit count) and hits, once the generator has jumped
// over its draws; "" or why it does not fit.
std::string TakeRecordedCell(const TRecordedCell& recorded, int32_t m, int32_t sigma,
                             std::size_t width, std::vector<int64_t>& times,
                             std::vector<int64_t>& hits);

// "Trefferpr\u00fcfung ohne Treffer in X von Y Zellen": cells whose every reference list was empty.
std::string EmptyCheckLine(int64_t emptyCells, int64_t checkedCells);
// "Verdicts: D decided, E equal, T tie (of N cells)".
std::string VerdictCountLine(const TCellStatistics::TCounts& counts);
// The warning when one counter reading costs more than 1 % of the shortest call.
std::string CounterCostLine(double readNs, int64_t shortestNs);

// Why the extra entries cannot take part in a run of kind: too many, or one
// of another kind; "" when they can.
std::string ExtraEntriesProblem(std::span<IExternalEntry* const> extras, TSearchKind kind);

// Reads every 4 KiB page of s, so that a text made earlier is resident before timing.
void TouchPages(const std::string& s);

// Gives list at least `want` elements of capacity whose pages have been
// written once, so that filling it inside a timed call causes no page fault.
template <class Hit>
void WarmCapacity(std::vector<Hit>& list, std::size_t want) {
  if (list.capacity() >= want) return;
  list.clear();
  list.resize(want);
  list.clear();
}

namespace run_detail {

// Mean of `rows` samples summing to sum, as the grid keeps it: 0 when the sum
// is 0, else rounded half to even.
inline int64_t MeanOf(int64_t sum, int64_t rows) {
  if (sum == 0 || rows <= 0) return 0;
  return static_cast<int64_t>(
      std::nearbyintl(static_cast<long double>(sum) / static_cast<long double>(rows)));
}

}  // namespace run_detail

// Runs the benchmark of Kind. execute(const TRunCase&, int index, THitList<Kind>* hits)
// is the kind's dispatcher: it runs algorithm index, appends its hits when a
// list is given and returns whether the algorithm ran. The extra entries of
// the setup follow the catalogue's: entry e is index Kind::N + e of every row
// the sinks receive and of the best algorithm the host is told.
template <class Kind, class Execute>
void RunBenchmark(TKindState<Kind>& state, bool& running, std::span<const char* const> names,
                  IRunHost& host, Execute&& execute, const TRunSetup& setup = {}) {
  using Policy = TRunPolicy<Kind>;
  constexpr std::size_t N = Kind::N;
  const TSettings s = state.Settings;
  const TRunOptions& o = setup.Options;
  std::string problem =
      RunSettingsProblem(Kind::Kind, s, state.Statistics.MaxM(), state.Statistics.MaxSigma());
  if (problem.empty()) problem = ExtraEntriesProblem(setup.Extras, Kind::Kind);
  if (!problem.empty()) {
    host.Warning(problem);
    return;
  }

  // A row of times: the catalogue's N entries, then the extra entries.
  const TEntryList<Kind, Execute> entries(names, execute, setup.Extras);
  const std::size_t W = entries.Size();
  state.Extra.Reset(entries.ExtraNames(), state.Statistics.MaxM(), state.Statistics.MaxSigma());
  const TEnabledWithExtras<Kind> enabled_flags(state);
  const std::span<const bool> enabled = enabled_flags.Span();

  int64_t frequency = PerformanceFrequency();
  if (frequency == 0) {
    frequency = 1;
    host.Warning(kNoCounterWarning);
  }
  // Tables a call frees stay mapped for the next call (see heap_policy.h).
  KeepFreedHeapMapped();
  running = true;
  const int64_t start_tick = TickCount();
  // The cell's rows of times, iteration by iteration, W entries each.
  std::vector<int64_t> times(static_cast<std::size_t>(s.Iterations) * W, 0);
  std::vector<int64_t> hit_counts(static_cast<std::size_t>(s.Iterations), -1);

  // With hit checking on, only the iteration's reference list and the list
  // being filled are kept: comparing every list with the reference needs no more.
  const bool check = host.CheckHits();
  THitList<Kind> reference;
  THitList<Kind> current;

  // Sinks: the caller's, with the statistics first when the run needs verdicts.
  std::unique_ptr<TCellStatistics> own_statistics;
  TCellStatistics* statistics = setup.Statistics;
  if (statistics == nullptr && o.UntilDecided) {
    own_statistics = std::make_unique<TCellStatistics>(true);
    statistics = own_statistics.get();
  }
  std::vector<IRunSink*> sinks;
  if (statistics != nullptr &&
      std::find(setup.Sinks.begin(), setup.Sinks.end(), statistics) == setup.Sinks.end())
    sinks.push_back(statistics);
  sinks.insert(sinks.end(), setup.Sinks.begin(), setup.Sinks.end());
  TRunInfo info;
  info.Kind = Kind::Kind;
  for (std::size_t i = 0; i < W; ++i) info.Names.emplace_back(entries.Name(i));
  info.Settings = s;
  info.Options = o;
  info.CheckHits = check;
  for (const TTextRow& row : setup.Texts)
    info.Rows.push_back({row.Name, row.Sigma, static_cast<int64_t>(row.Bytes.size())});
  info.PartIndex = setup.Part.Index;
  info.PartCount = setup.Part.Count;
  info.Recorded = setup.Recorded;
  for (IRunSink* sink : sinks) sink->Begin(info);
  const double counter_cost = CounterReadCost();
  bool counter_warned = false;
  int64_t shortest = 0;

  TRunCase c;
  Policy::Prepare(c, s);
  run_detail::TCaseSource<Kind> source(s, o.Patterns, setup.Texts);

  // The capacity a reference list needs for the hits of c's patterns.
  auto ExpectedHits = [&](int32_t m, int32_t sigma) -> std::size_t {
    const TTextRow* row = source.Row(sigma);
    if (row == nullptr || Kind::Kind == kApproxKind)
      return Policy::ExpectedHits(c, m, source.AlphabetSize(sigma));
    int64_t bound = 0;
    if (c.Patterns.empty()) bound = FirstByteBound(*row, c.Pattern);
    for (const std::string& p : c.Patterns) bound += FirstByteBound(*row, p);
    // At most one hit per text position: more is rare enough to let the
    // list grow, and a set of many short patterns would otherwise ask for
    // many times the text.
    return static_cast<std::size_t>(std::min<int64_t>(bound, static_cast<int64_t>(c.Text.size())));
  };

  // Times every enabled entry once on c into row (W entries); returns the
  // reference list's hit count (-1 without hit checking).
  auto measure_iteration = [&](int32_t m, int32_t sigma, std::size_t iteration,
                               int64_t* row) -> int64_t {
    TouchPages(c.Text);
    int reference_index = -1;
    reference.clear();
    std::array<std::size_t, Kind::N + kMaxExtraEntries> order;
    std::size_t count = 0;
    for (std::size_t i = 0; i < W; ++i) {
      row[i] = 0;
      if (enabled[i]) order[count++] = i;
    }
    if (o.Order == TAlgorithmOrder::Rotate && count > 0)
      std::rotate(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(iteration % count),
                  order.begin() + static_cast<std::ptrdiff_t>(count));
    for (std::size_t k = 0; k < count; ++k) {
      const std::size_t i = order[k];
      THitList<Kind>* list = nullptr;
      if (check) {
        list = reference_index < 0 ? &reference : &current;
        list->clear();
        const std::size_t want = reference_index < 0 ? ExpectedHits(m, sigma) : reference.size();
        WarmCapacity(*list, want + want / 4 + 256);
      }
      if (host.RealTime()) SetRealTimePriority();
      if (setup.Probe) setup.Probe->Before();
      const int64_t t0 = PerformanceCounter();
      const bool ran = entries.Run(i, c, list);
      int64_t ns = 0;
      if (ran) ns = CounterToNanoseconds(PerformanceCounter() - t0, frequency);
      if (setup.Probe) setup.Probe->After(m, sigma, static_cast<int>(i));
      row[i] = ns;
      SetNormalPriority();
      if (ns > 0 && (shortest == 0 || ns < shortest)) shortest = ns;
      if (!ran || list == nullptr) continue;

      Policy::SortHits(*list);
      if (reference_index < 0) {
        reference_index = static_cast<int>(i);
      } else if (!Policy::Equal(list, &reference)) {
        host.LogLine(WrongResultLine(entries.Name(i), m, source.AlphabetSize(sigma)));
        host.LogLine(HitCountLine(entries.Name(static_cast<std::size_t>(reference_index)),
                                  reference.size(), entries.Name(i), list->size()));
        Policy::MoreMismatchLines(host, c, reference, *list);
        host.MismatchNote(
            FirstDifferenceLine(entries.Name(static_cast<std::size_t>(reference_index)), reference,
                                entries.Name(i), *list));
        if (const TTextRow* text = source.Row(sigma)) host.MismatchNote("Text: " + text->Name);
      }
    }
    return reference_index >= 0 ? static_cast<int64_t>(reference.size()) : -1;
  };

  auto warm_up = [&]() {
    for (int32_t w = 0; w < o.Warmup; ++w)
      for (std::size_t i = 0; i < W; ++i)
        if (enabled[i]) {
          if (check) current.clear();
          entries.Run(i, c, check ? &current : nullptr);
        }
  };

  // The fixed pass of one cell: its text, then per iteration its patterns
  // and one timed call of every enabled entry.
  auto measure_cell = [&](int32_t m, int32_t sigma) {
    source.StartCell(c, sigma);
    for (int32_t it = 0; it < s.Iterations; ++it) {
      source.Iteration(c, m, sigma);
      if (it == 0) warm_up();
      hit_counts[static_cast<std::size_t>(it)] = measure_iteration(
          m, sigma, static_cast<std::size_t>(it), times.data() + static_cast<std::size_t>(it) * W);
    }
  };

  auto measure_memory = [&](int32_t m, int32_t sigma) {
    std::vector<int64_t> peak(W, -1);
    for (std::size_t i = 0; i < W; ++i) {
      if (!enabled[i]) continue;
      StartAllocationCount();
      const bool ran = entries.Run(i, c, nullptr);
      const int64_t bytes = StopAllocationCount();
      if (ran) peak[i] = bytes;
    }
    for (IRunSink* sink : sinks) sink->Memory(m, sigma, peak);
  };

  // The cell's means from the sums of its rows: the catalogue's into the
  // grid, the extras' beside it; returns the best of all.
  auto store_means = [&](int32_t m, int32_t sigma, const int64_t* sums, int64_t rows) {
    TTimeRow<Kind>& cell = state.Statistics(m, sigma);
    for (std::size_t i = 0; i < N; ++i)
      cell[i] = enabled[i] ? run_detail::MeanOf(sums[i], rows) : 0;
    const std::span<int64_t> extra = state.Extra.Times(m, sigma);
    for (std::size_t e = 0; e < extra.size(); ++e) extra[e] = run_detail::MeanOf(sums[N + e], rows);
    return CellBest(state, m, sigma);
  };

  auto report = [&](int32_t m, int32_t sigma, int32_t first, const int64_t* rows, std::size_t count,
                    const int64_t* hits, int best) {
    TCellBatch batch;
    batch.M = m;
    batch.Sigma = sigma;
    batch.FirstIteration = first;
    batch.Algorithms = W;
    batch.Times = std::span<const int64_t>(rows, count * W);
    batch.Hits = std::span<const int64_t>(hits, count);
    batch.Enabled = enabled;
    batch.Best = best;
    for (IRunSink* sink : sinks) sink->Batch(batch);
    if (!counter_warned && shortest > 0 && counter_cost > 0.01 * static_cast<double>(shortest)) {
      counter_warned = true;
      host.Notice(CounterCostLine(counter_cost, shortest));
    }
  };

  auto end = [&](bool completed) {
    for (IRunSink* sink : sinks) sink->End(completed);
  };

  TRepetitionPolicy repetition(o, statistics, start_tick);

  int64_t cells = 0;
  std::vector<int64_t> sums(W);
  for (int32_t sigma = 2; sigma <= s.MaxSigma; ++sigma) {
    source.StartRow(c, sigma);
    for (int32_t m = 1; m <= s.MaxM; ++m) {
      const TRecordedCell* recorded = nullptr;
      const TCellStep step = PlanCell(setup, host, m, sigma, s.MaxM, recorded);
      if (step == TCellStep::Jump) source.SkipCell(c, m, sigma);
      if (step == TCellStep::Jump || step == TCellStep::Leave) continue;
      ++cells;
      if (step == TCellStep::Measure) {
        measure_cell(m, sigma);
      } else {
        // Taken from the checkpoint: the generator goes where measuring the
        // cell would have left it, and must arrive where it did then.
        source.SkipCell(c, m, sigma);
        const std::string mismatch = TakeRecordedCell(*recorded, m, sigma, W, times, hit_counts);
        if (!mismatch.empty()) {
          host.Warning(mismatch);
          end(false);
          running = false;
          return;
        }
      }

      std::fill(sums.begin(), sums.end(), 0);
      for (std::size_t it = 0; it < hit_counts.size(); ++it)
        for (std::size_t i = 0; i < W; ++i) sums[i] += times[it * W + i];
      const int best = store_means(m, sigma, sums.data(), s.Iterations);
      if (setup.Probe && !recorded) setup.Probe->CellDone(m, sigma);
      report(m, sigma, 0, times.data(), hit_counts.size(), hit_counts.data(), best);
      if (o.MeasureMemory && !recorded) measure_memory(m, sigma);
      repetition.FixedPassDone(m, sigma, source.CellTextState(), s.Iterations, sums);
      host.CellFinished(m, sigma, best);
      if (!host.ProcessEvents()) running = false;
      if (!running) {  // cancelled: no run time, no summary, no file
        end(false);
        return;
      }
    }
  }

  // The rounds of further iterations the repetition policy asks for.
  std::vector<int64_t> row(W);
  auto repeat = [&](TRepetitionPolicy::TCell& cell) {
    const int32_t m = cell.M, sigma = cell.Sigma;
    source.ExtraIteration(c, m, sigma, cell.TextState);
    const int64_t hits =
        measure_iteration(m, sigma, static_cast<std::size_t>(cell.Rows), row.data());
    for (std::size_t i = 0; i < W; ++i) cell.Sums[i] += row[i];
    const int best = store_means(m, sigma, cell.Sums.data(), cell.Rows + 1);
    report(m, sigma, static_cast<int32_t>(cell.Rows), row.data(), 1, &hits, best);
    ++cell.Rows;
    host.CellUpdated(m, sigma, best);
    if (!host.ProcessEvents()) running = false;
    return running;
  };
  if (!repetition.Rounds(repeat, [&](const std::string& line) { host.Status(line); })) {
    end(false);
    return;
  }

  state.RunTime = TickCount() - start_tick;
  host.LogLine(RunSummaryOf(s, state.RunTime, cells));
  if (statistics) {
    const TCellStatistics::TCounts counts = statistics->Counts();
    if (check) host.Notice(EmptyCheckLine(counts.EmptyChecks, counts.CheckedCells));
    host.Notice(VerdictCountLine(counts));
  }
  end(true);
  running = false;
  if (host.AutoSave()) host.Save(Policy::SaveName(CurrentDateText(), s));
}

}  // namespace mb
