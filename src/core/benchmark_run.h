#pragma once
// The benchmark run, one implementation for the three search kinds.
//
// For sigma = 2..MaxSigma, m = 1..MaxM and each iteration it makes the text
// and the pattern(s), times every enabled algorithm of the catalogue through
// its dispatcher, optionally checks that all of them report the same hits
// (hit_check.h), stores the mean time per cell and lets the host paint the
// cell and process events. Only the dispatcher call lies between the two
// counter readings (timed_call.h). TBenchmarkRun below holds the steps.
//
// Around that loop sit the seams of the run's options (run_records.h): where
// the patterns come from, the order of the algorithms, untimed warm-up calls,
// sinks that receive every sample, a probe around every timed call, and the
// repetition policy (repetition_policy.h), which may ask for more iterations
// of tied cells after the grid.

#include <algorithm>
#include <array>
#include <cmath>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/case_source.h"
#include "core/cell_statistics.h"
#include "core/entry_list.h"
#include "core/external_entry.h"
#include "core/hit_check.h"
#include "core/model.h"
#include "core/placement.h"
#include "core/repetition_policy.h"
#include "core/run_case.h"
#include "core/run_host.h"
#include "core/run_records.h"
#include "core/run_summary.h"
#include "core/text_rows.h"
#include "core/timed_call.h"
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
  // The rows each recorded cell holds when they are more than the settings'
  // iterations: the joined rows of a run's forks (0: Iterations). Every cell
  // the run measures must then be recorded.
  int64_t RecordedRows = 0;
  // Added to an iteration's index where it chooses the placement of the
  // bytes (placement.h): fork f of a run measures as iterations f * I on.
  int64_t PlacementBase = 0;
  // When the run began, if before Run (TickCount(); 0: at Run): the run time
  // and the repetition budget count from it.
  int64_t StartTick = 0;
  // The contention guard's probe (empty: the processor's, ProbeCore).
  TContentionGuard::TProbe CoreProbe;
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

namespace run_detail {

// Mean of `rows` samples summing to sum, as the grid keeps it: 0 when the sum
// is 0, else rounded half to even.
inline int64_t MeanOf(int64_t sum, int64_t rows) {
  if (sum == 0 || rows <= 0) return 0;
  return static_cast<int64_t>(
      std::nearbyintl(static_cast<long double>(sum) / static_cast<long double>(rows)));
}

}  // namespace run_detail

// One benchmark run of Kind: one object per run, run once. Run() takes the
// steps in turn:
//   Validate   settings no control can produce, or extras that cannot take
//              part, are refused with a warning; nothing is begun.
//   Begin      resets the extras' grid, notes the start, begins the sinks.
//   FixedPass  the grid row by row: each cell jumped over (another part's),
//              left (the host's choice), taken from a checkpoint or measured
//              with the configured iterations; then stored, reported to the
//              sinks (Report, the one place batches go out) and painted, and
//              the host's events run.
//   Rounds     the further iterations of tied cells the repetition policy
//              asks for after the grid.
//   Finish     the one exit: the begun sinks end, complete or not, and the
//              running flag clears, however the run stopped (refused,
//              cancelled, a checkpoint that does not fit, the normal end, an
//              exception). A normal end logs its summary before and saves the
//              file after it.
// Timing contract (timed_call.h): only the entry's call lies between the two
// counter readings. The hit list is chosen and warmed, the priority raised
// and the probe's Before called before the first; the conversion, the
// probe's After, the priority's return and the hit check follow the second.
// The contention guard's probes lie outside both: before the priority is
// raised and after it returns; a call made again after a shared core empties
// its hit list first.
template <class Kind, class Execute>
class TBenchmarkRun {
 public:
  TBenchmarkRun(TKindState<Kind>& state, bool& running, std::span<const char* const> names,
                IRunHost& host, Execute& execute, const TRunSetup& setup)
      : state_(state),
        running_(running),
        host_(host),
        setup_(setup),
        o_(setup.Options),
        s_(state.Settings),
        entries_(names, execute, setup.Extras),
        width_(entries_.Size()),
        enabled_flags_(state),
        hits_(host),
        source_(s_, o_.Patterns, setup.Texts),
        placement_(setup.PlacementBase),
        guard_(setup.Options.ContentionGuard, setup.CoreProbe) {}
  TBenchmarkRun(const TBenchmarkRun&) = delete;
  TBenchmarkRun& operator=(const TBenchmarkRun&) = delete;

  void Run();

 private:
  using Policy = TRunPolicy<Kind>;
  static constexpr std::size_t N = Kind::N;

  // Steps; the passes return false when the run stops in them.
  bool Validate();
  void Begin();
  void BeginSinks();
  bool FixedPass();
  bool FixedCell(int32_t m, int32_t sigma);
  bool Rounds();
  bool Repeat(TRepetitionPolicy::TCell& cell);
  void Summary();
  void Finish(bool completed);

  // Parts of the passes.
  bool Replay(const TRecordedCell& recorded, int32_t m, int32_t sigma);
  void MeasureCell(int32_t m, int32_t sigma);
  void WarmUp();
  int64_t MeasureIteration(int32_t m, int32_t sigma, std::size_t iteration, int64_t* row);
  void TimeEntry(std::size_t i, int32_t m, int32_t sigma, int64_t* row);
  std::size_t ExpectedHits(int32_t m, int32_t sigma) const;
  void MeasureMemory(int32_t m, int32_t sigma);
  int StoreMeans(int32_t m, int32_t sigma, const int64_t* sums, int64_t rows);
  void Report(int32_t m, int32_t sigma, int32_t first, const int64_t* rows, std::size_t count,
              const int64_t* hits, int best);
  bool Continue();
  std::span<const bool> Enabled() const { return enabled_flags_.Span(); }

  TKindState<Kind>& state_;
  bool& running_;
  IRunHost& host_;
  const TRunSetup& setup_;
  const TRunOptions& o_;
  const TSettings s_;
  const TEntryList<Kind, Execute> entries_;
  const std::size_t width_;  // a row of times: the catalogue's N entries, then the extras
  TEnabledWithExtras<Kind> enabled_flags_;  // made again in Begin, once the extras are reset
  const TTimedCall timer_;
  THitCheck<Kind> hits_;
  int64_t start_tick_ = 0;
  int64_t cells_ = 0;  // cells measured or taken from the checkpoint
  // The cell's rows of times, iteration by iteration, width_ entries each,
  // and the hit count of each row.
  std::vector<int64_t> times_;
  std::vector<int64_t> hit_counts_;
  std::vector<int64_t> sums_;  // per entry over the cell's rows
  std::vector<int64_t> row_;   // one row of the rounds
  std::unique_ptr<TCellStatistics> own_statistics_;
  TCellStatistics* statistics_ = nullptr;
  std::vector<IRunSink*> sinks_;  // the sinks begun, in order
  double counter_cost_ = 0;
  bool counter_warned_ = false;
  int64_t shortest_ = 0;  // the shortest call so far, for the counter cost warning
  TRunCase c_;
  run_detail::TCaseSource<Kind> source_;
  TRunPlacement placement_;
  TContentionGuard guard_;
  std::optional<TRepetitionPolicy> repetition_;
};

template <class Kind, class Execute>
void TBenchmarkRun<Kind, Execute>::Run() {
  bool completed = false;
  std::exception_ptr error;
  try {
    if (Validate()) {
      Begin();
      const bool done = FixedPass() && Rounds();
      if (done) Summary();
      completed = done;
    }
  } catch (...) {
    error = std::current_exception();
  }
  Finish(completed);
  if (error) std::rethrow_exception(error);
  if (completed && host_.AutoSave()) host_.Save(Policy::SaveName(CurrentDateText(), s_));
}

template <class Kind, class Execute>
bool TBenchmarkRun<Kind, Execute>::Validate() {
  std::string problem =
      RunSettingsProblem(Kind::Kind, s_, state_.Statistics.MaxM(), state_.Statistics.MaxSigma());
  if (problem.empty()) problem = ExtraEntriesProblem(setup_.Extras, Kind::Kind);
  if (problem.empty()) return true;
  host_.Warning(problem);
  return false;
}

template <class Kind, class Execute>
void TBenchmarkRun<Kind, Execute>::Begin() {
  state_.Extra.Reset(entries_.ExtraNames(), state_.Statistics.MaxM(), state_.Statistics.MaxSigma());
  enabled_flags_ = TEnabledWithExtras<Kind>(state_);
  if (timer_.CounterMissing()) host_.Warning(kNoCounterWarning);
  // Tables a call frees stay mapped for the next call (see heap_policy.h).
  KeepFreedHeapMapped();
  running_ = true;
  start_tick_ = setup_.StartTick > 0 ? setup_.StartTick : TickCount();
  const std::size_t rows = static_cast<std::size_t>(
      setup_.RecordedRows > 0 ? setup_.RecordedRows : static_cast<int64_t>(s_.Iterations));
  times_.assign(rows * width_, 0);
  hit_counts_.assign(rows, -1);
  sums_.assign(width_, 0);
  hits_.SetOn(host_.CheckHits());
  BeginSinks();
  counter_cost_ = CounterReadCost();
  Policy::Prepare(c_, s_);
  repetition_.emplace(o_, statistics_, start_tick_);
}

// The caller's sinks, with the statistics first when the run needs verdicts.
template <class Kind, class Execute>
void TBenchmarkRun<Kind, Execute>::BeginSinks() {
  statistics_ = setup_.Statistics;
  if (statistics_ == nullptr && o_.UntilDecided) {
    own_statistics_ = std::make_unique<TCellStatistics>(true);
    statistics_ = own_statistics_.get();
  }
  std::vector<IRunSink*> sinks;
  if (statistics_ != nullptr &&
      std::find(setup_.Sinks.begin(), setup_.Sinks.end(), statistics_) == setup_.Sinks.end())
    sinks.push_back(statistics_);
  sinks.insert(sinks.end(), setup_.Sinks.begin(), setup_.Sinks.end());
  TRunInfo info;
  info.Kind = Kind::Kind;
  for (std::size_t i = 0; i < width_; ++i) info.Names.emplace_back(entries_.Name(i));
  info.Settings = s_;
  info.Options = o_;
  info.CheckHits = hits_.On();
  for (const TTextRow& row : setup_.Texts)
    info.Rows.push_back(
        {row.Name, row.Sigma, static_cast<int64_t>(row.Bytes.size()), row.Truncated});
  info.PartIndex = setup_.Part.Index;
  info.PartCount = setup_.Part.Count;
  info.Recorded = setup_.Recorded;
  info.FixedRows = static_cast<int64_t>(hit_counts_.size());
  // A sink is ended only once it has begun.
  sinks_.reserve(sinks.size());
  for (IRunSink* sink : sinks) {
    sink->Begin(info);
    sinks_.push_back(sink);
  }
}

template <class Kind, class Execute>
bool TBenchmarkRun<Kind, Execute>::FixedPass() {
  for (int32_t sigma = 2; sigma <= s_.MaxSigma; ++sigma) {
    source_.StartRow(c_, sigma);
    for (int32_t m = 1; m <= s_.MaxM; ++m)
      if (!FixedCell(m, sigma)) return false;
  }
  return true;
}

// Cell (m, sigma) of the fixed pass.
template <class Kind, class Execute>
bool TBenchmarkRun<Kind, Execute>::FixedCell(int32_t m, int32_t sigma) {
  const TRecordedCell* recorded = nullptr;
  const TCellStep step = PlanCell(setup_, host_, m, sigma, s_.MaxM, recorded);
  if (step == TCellStep::Jump) source_.SkipCell(c_, m, sigma);
  if (step == TCellStep::Jump || step == TCellStep::Leave) return true;
  ++cells_;
  if (step == TCellStep::Measure && setup_.RecordedRows > 0) {
    host_.Warning(RecordedCellProblem(m, sigma, "not recorded"));
    return false;
  }
  if (step == TCellStep::Measure)
    MeasureCell(m, sigma);
  else if (!Replay(*recorded, m, sigma))
    return false;

  std::fill(sums_.begin(), sums_.end(), 0);
  for (std::size_t it = 0; it < hit_counts_.size(); ++it)
    for (std::size_t i = 0; i < width_; ++i) sums_[i] += times_[it * width_ + i];
  const int64_t rows = static_cast<int64_t>(hit_counts_.size());
  const int best = StoreMeans(m, sigma, sums_.data(), rows);
  if (setup_.Probe && !recorded) setup_.Probe->CellDone(m, sigma);
  Report(m, sigma, 0, times_.data(), hit_counts_.size(), hit_counts_.data(), best);
  if (o_.MeasureMemory && !recorded) MeasureMemory(m, sigma);
  repetition_->FixedPassDone(m, sigma, source_.CellTextState(), rows, sums_);
  host_.CellFinished(m, sigma, best);
  return Continue();  // cancelled: no run time, no summary, no file
}

// Takes the cell from the checkpoint: the generator goes where measuring the
// cell would have left it, and must arrive where it did then.
template <class Kind, class Execute>
bool TBenchmarkRun<Kind, Execute>::Replay(const TRecordedCell& recorded, int32_t m, int32_t sigma) {
  source_.SkipCell(c_, m, sigma);
  const std::string mismatch = TakeRecordedCell(recorded, m, sigma, width_, times_, hit_counts_);
  if (mismatch.empty()) return true;
  host_.Warning(mismatch);
  return false;
}

// The fixed pass of one cell: its text, then per iteration its patterns and
// one timed call of every enabled entry.
template <class Kind, class Execute>
void TBenchmarkRun<Kind, Execute>::MeasureCell(int32_t m, int32_t sigma) {
  source_.StartCell(c_, sigma);
  for (int32_t it = 0; it < s_.Iterations; ++it) {
    source_.Iteration(c_, m, sigma);
    placement_.Place(c_, m, sigma, it);
    if (it == 0) WarmUp();
    const std::size_t row = static_cast<std::size_t>(it);
    hit_counts_[row] = MeasureIteration(m, sigma, row, times_.data() + row * width_);
  }
}

template <class Kind, class Execute>
void TBenchmarkRun<Kind, Execute>::WarmUp() {
  const std::span<const bool> enabled = Enabled();
  for (int32_t w = 0; w < o_.Warmup; ++w)
    for (std::size_t i = 0; i < width_; ++i)
      if (enabled[i]) entries_.Run(i, c_, hits_.Scratch());
}

// Times every enabled entry once on c_ into row (width_ entries); returns the
// reference list's hit count (-1 without hit checking).
template <class Kind, class Execute>
int64_t TBenchmarkRun<Kind, Execute>::MeasureIteration(int32_t m, int32_t sigma,
                                                       std::size_t iteration, int64_t* row) {
  hits_.StartIteration();
  const std::span<const bool> enabled = Enabled();
  std::array<std::size_t, N + kMaxExtraEntries> order;
  std::size_t count = 0;
  for (std::size_t i = 0; i < width_; ++i) {
    row[i] = 0;
    if (enabled[i]) order[count++] = i;
  }
  if (o_.Order == TAlgorithmOrder::Rotate && count > 0)
    std::rotate(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(iteration % count),
                order.begin() + static_cast<std::ptrdiff_t>(count));
  for (std::size_t k = 0; k < count; ++k) TimeEntry(order[k], m, sigma, row);
  return hits_.ReferenceHits();
}

// One timed call of entry i into row[i], on a core of the run's own where
// the guard finds one (the call made again after a shared core), then its
// hit check.
template <class Kind, class Execute>
void TBenchmarkRun<Kind, Execute>::TimeEntry(std::size_t i, int32_t m, int32_t sigma,
                                             int64_t* row) {
  THitList<Kind>* list = hits_.NextList([&] { return ExpectedHits(m, sigma); });
  bool ran = false;
  int64_t ns = 0;
  guard_.Measure([&] {
    if (list != nullptr) list->clear();
    if (host_.RealTime()) SetRealTimePriority();
    if (setup_.Probe) setup_.Probe->Before();
    int64_t ticks = 0;
    ran = timer_.Time([&] { return entries_.Run(i, c_, list); }, ticks);
    ns = ran ? timer_.Nanoseconds(ticks) : 0;
    if (setup_.Probe) setup_.Probe->After(m, sigma, static_cast<int>(i));
    SetNormalPriority();
  });
  row[i] = ns;
  if (ns > 0 && (shortest_ == 0 || ns < shortest_)) shortest_ = ns;
  if (ran && list != nullptr)
    hits_.Take(i, *list, entries_, {c_, m, source_.AlphabetSize(sigma), source_.Row(sigma)});
}

// The capacity a reference list needs for the hits of c_'s patterns.
template <class Kind, class Execute>
std::size_t TBenchmarkRun<Kind, Execute>::ExpectedHits(int32_t m, int32_t sigma) const {
  const TTextRow* row = source_.Row(sigma);
  if (row == nullptr || Kind::Kind == kApproxKind)
    return Policy::ExpectedHits(c_, m, source_.AlphabetSize(sigma));
  int64_t bound = 0;
  if (c_.Patterns.empty()) bound = FirstByteBound(*row, c_.Pattern);
  for (const std::string& p : c_.Patterns) bound += FirstByteBound(*row, p);
  // At most one hit per text position: more is rare enough to let the list
  // grow, and a set of many short patterns would otherwise ask for many
  // times the text.
  return static_cast<std::size_t>(std::min<int64_t>(bound, static_cast<int64_t>(c_.Text.size())));
}

// One untimed call per enabled entry that counts its peak heap bytes.
template <class Kind, class Execute>
void TBenchmarkRun<Kind, Execute>::MeasureMemory(int32_t m, int32_t sigma) {
  const std::span<const bool> enabled = Enabled();
  std::vector<int64_t> peak(width_, -1);
  for (std::size_t i = 0; i < width_; ++i) {
    if (!enabled[i]) continue;
    StartAllocationCount();
    const bool ran = entries_.Run(i, c_, nullptr);
    const int64_t bytes = StopAllocationCount();
    if (ran) peak[i] = bytes;
  }
  for (IRunSink* sink : sinks_) sink->Memory(m, sigma, peak);
}

// The cell's means from the sums of its rows: the catalogue's into the grid,
// the extras' beside it; returns the best of all.
template <class Kind, class Execute>
int TBenchmarkRun<Kind, Execute>::StoreMeans(int32_t m, int32_t sigma, const int64_t* sums,
                                             int64_t rows) {
  const std::span<const bool> enabled = Enabled();
  TTimeRow<Kind>& cell = state_.Statistics(m, sigma);
  for (std::size_t i = 0; i < N; ++i) cell[i] = enabled[i] ? run_detail::MeanOf(sums[i], rows) : 0;
  const std::span<int64_t> extra = state_.Extra.Times(m, sigma);
  for (std::size_t e = 0; e < extra.size(); ++e) extra[e] = run_detail::MeanOf(sums[N + e], rows);
  return CellBest(state_, m, sigma);
}

// Hands count rows of the cell, the first being row `first`, to the sinks.
template <class Kind, class Execute>
void TBenchmarkRun<Kind, Execute>::Report(int32_t m, int32_t sigma, int32_t first,
                                          const int64_t* rows, std::size_t count,
                                          const int64_t* hits, int best) {
  TCellBatch batch;
  batch.M = m;
  batch.Sigma = sigma;
  batch.FirstIteration = first;
  batch.Algorithms = width_;
  batch.Times = std::span<const int64_t>(rows, count * width_);
  batch.Hits = std::span<const int64_t>(hits, count);
  batch.Enabled = Enabled();
  batch.Best = best;
  for (IRunSink* sink : sinks_) sink->Batch(batch);
  if (!counter_warned_ && shortest_ > 0 && counter_cost_ > 0.01 * static_cast<double>(shortest_)) {
    counter_warned_ = true;
    host_.Notice(CounterCostLine(counter_cost_, shortest_));
  }
}

// Lets the host's events run; false when the run has been cancelled.
template <class Kind, class Execute>
bool TBenchmarkRun<Kind, Execute>::Continue() {
  if (!host_.ProcessEvents()) running_ = false;
  return running_;
}

template <class Kind, class Execute>
bool TBenchmarkRun<Kind, Execute>::Rounds() {
  row_.assign(width_, 0);
  return repetition_->Rounds([this](TRepetitionPolicy::TCell& cell) { return Repeat(cell); },
                             [this](const std::string& line) { host_.Status(line); });
}

// One more iteration of a tied cell; its means, best and report cover all its rows.
template <class Kind, class Execute>
bool TBenchmarkRun<Kind, Execute>::Repeat(TRepetitionPolicy::TCell& cell) {
  const int32_t m = cell.M, sigma = cell.Sigma;
  source_.ExtraIteration(c_, m, sigma, cell.TextState);
  placement_.Place(c_, m, sigma, cell.Rows);
  const int64_t hits = MeasureIteration(m, sigma, static_cast<std::size_t>(cell.Rows), row_.data());
  for (std::size_t i = 0; i < width_; ++i) cell.Sums[i] += row_[i];
  const int best = StoreMeans(m, sigma, cell.Sums.data(), cell.Rows + 1);
  Report(m, sigma, static_cast<int32_t>(cell.Rows), row_.data(), 1, &hits, best);
  ++cell.Rows;
  host_.CellUpdated(m, sigma, best);
  return Continue();
}

template <class Kind, class Execute>
void TBenchmarkRun<Kind, Execute>::Summary() {
  state_.RunTime = TickCount() - start_tick_;
  host_.LogLine(RunSummaryOf(s_, state_.RunTime, cells_));
  if (statistics_) {
    const TCellStatistics::TCounts counts = statistics_->Counts();
    if (hits_.On()) host_.Notice(EmptyCheckLine(counts.EmptyChecks, counts.CheckedCells));
    host_.Notice(VerdictCountLine(counts));
  }
}

template <class Kind, class Execute>
void TBenchmarkRun<Kind, Execute>::Finish(bool completed) {
  // The flag clears even when a sink's End throws.
  struct TClear {
    bool& flag;
    ~TClear() { flag = false; }
  } clear{running_};
  const TContentionTally tally = guard_.Tally();
  for (IRunSink* sink : sinks_) sink->Contention(tally);
  for (IRunSink* sink : sinks_) sink->End(completed);
}

// Runs the benchmark of Kind. execute(const TRunCase&, int index, THitList<Kind>* hits)
// is the kind's dispatcher: it runs algorithm index, appends its hits when a
// list is given and returns whether the algorithm ran. The extra entries of
// the setup follow the catalogue's: entry e is index Kind::N + e of every row
// the sinks receive and of the best algorithm the host is told.
template <class Kind, class Execute>
void RunBenchmark(TKindState<Kind>& state, bool& running, std::span<const char* const> names,
                  IRunHost& host, Execute&& execute, const TRunSetup& setup = {}) {
  TBenchmarkRun<Kind, Execute>(state, running, names, host, execute, setup).Run();
}

}  // namespace mb
