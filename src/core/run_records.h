#pragma once
// What a benchmark run reports besides the grid of means: every timed sample,
// batch by batch, to sinks (statistics and verdicts, sample files, JSON),
// and the options that change how it measures. The timed spans stay free of
// all of it: sinks run between cells.

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "core/contention_guard.h"
#include "core/kinds.h"
#include "core/settings.h"

namespace mb {

enum class TPatternSource : uint8_t {
  Random,  // the specified draws: every pattern character drawn from the alphabet
  Text,    // each pattern copied from a random position of the iteration's text
};

enum class TAlgorithmOrder : uint8_t {
  Catalogue,  // the specified order, every iteration
  Rotate,     // iteration i starts with algorithm i mod N, so none always runs first
};

// Samples per cell at most under adaptive repetition, unless the run says
// otherwise. Ample: a run's --budget is what usually ends the rounds.
inline constexpr int32_t kDefaultMaxIterations = 500;

struct TRunOptions {
  int32_t Warmup = 0;  // untimed calls per algorithm and cell before the timed ones
  TAlgorithmOrder Order = TAlgorithmOrder::Catalogue;
  TPatternSource Patterns = TPatternSource::Random;
  // Adaptive repetition: after the fixed iterations, tied cells get one more
  // iteration per round until decided or equal, until they hold MaxIterations
  // samples, or until the run has taken BudgetSeconds (0: no budget).
  bool UntilDecided = false;
  int32_t MaxIterations = kDefaultMaxIterations;
  double BudgetSeconds = 0;
  // One extra, untimed call per algorithm and cell that counts the heap bytes
  // the call allocates at its peak.
  bool MeasureMemory = false;
  // Rows begin only on a core the run has to itself, and are measured again
  // when it was shared (contention_guard.h). The command line and the window
  // turn it on.
  bool ContentionGuard = false;
};

// A row of a run over real texts: the grid's row key sigma = 2 + index
// stands for the text, whose name, alphabet size and length these are.
struct TRowLabel {
  std::string Text;
  int32_t Sigma = 0;
  int64_t Bytes = 0;
  bool Truncated = false;  // the text is the first Bytes bytes of a longer file
};

// Part Index of Count of a grid: the cells whose index in run order,
// (sigma - 2) * MaxM + (m - 1), leaves the remainder Index when divided by
// Count. Cells in turn spread the cheap and the costly ones (short and long
// patterns, small and large alphabets) evenly over the parts. A part draws
// for each of its cells exactly the texts and patterns the whole run draws
// there: the generator jumps over the cells of the other parts.
struct TGridPart {
  int32_t Index = 0;
  int32_t Count = 1;
  bool Contains(int32_t m, int32_t sigma, int32_t maxM) const {
    const int64_t cell = static_cast<int64_t>(sigma - 2) * maxM + (m - 1);
    return Count <= 1 || cell % Count == Index;
  }
};

// A cell measured before (a checkpoint of an interrupted run): its rows of
// times as the batch had them, the hits per row, and the generator's state
// after the cell, against which a resumed run checks its own.
struct TRecordedCell {
  std::vector<int64_t> Times;  // Iterations rows of N nanoseconds
  std::vector<int64_t> Hits;   // per row
  uint32_t StateAfter = 0;
};
using TRecordedCells = std::map<std::pair<int32_t, int32_t>, TRecordedCell>;

// What the sinks learn when a run starts.
struct TRunInfo {
  TSearchKind Kind = kSimpleKind;
  std::vector<std::string> Names;  // catalogue names in catalogue order
  TSettings Settings;
  TRunOptions Options;
  bool CheckHits = false;
  // Empty for the random texts; else one label per row, for row key 2 + index.
  std::vector<TRowLabel> Rows;
  // A part of the grid (see TGridPart); Count 1 for the whole grid.
  int32_t PartIndex = 0, PartCount = 1;
  // Cells taken from a checkpoint rather than measured (a resumed run).
  const TRecordedCells* Recorded = nullptr;
  // Rows of each cell after the fixed pass: Settings.Iterations, or that
  // times the forks whose rows a run joined.
  int64_t FixedRows = 0;
};

// One or more iterations of one cell, as measured.
struct TCellBatch {
  int32_t M = 0, Sigma = 0;
  int32_t FirstIteration = 0;      // index of the batch's first row among the cell's rows
  std::size_t Algorithms = 0;      // N: the width of a row
  std::span<const int64_t> Times;  // rows of N nanoseconds, 0 = did not run
  std::span<const int64_t> Hits;   // per row: hits of the reference list, -1 without one
  std::span<const bool> Enabled;   // the enable flags the batch was measured with
  int Best = 0;                    // the cell's best algorithm by the mean of all its rows
};

class IRunSink {
 public:
  virtual ~IRunSink() = default;
  virtual void Begin(const TRunInfo&) {}
  virtual void Batch(const TCellBatch& batch) = 0;
  // Peak heap bytes of one call of each algorithm in the cell (-1: not measured).
  virtual void Memory(int32_t m, int32_t sigma, std::span<const int64_t> peakBytes) {
    (void)m;
    (void)sigma;
    (void)peakBytes;
  }
  // How the run's contention guard went, just before End.
  virtual void Contention(const TContentionTally& tally) { (void)tally; }
  // completed is false for a cancelled run.
  virtual void End(bool completed) { (void)completed; }
};

// Called around every timed call, outside the timed span (before the first
// counter reading, after the second), e.g. to count page faults.
class ICallProbe {
 public:
  virtual ~ICallProbe() = default;
  virtual void Before() = 0;
  virtual void After(int32_t m, int32_t sigma, int algorithm) = 0;
  virtual void CellDone(int32_t m, int32_t sigma) { (void)m, (void)sigma; }
};

}  // namespace mb
