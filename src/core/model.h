#pragma once
// The measurement model: for each search kind the settings in force, the
// result grid, the duration of the last run, the enable flags, the map cell
// size and the selected cell; and the operations that size a grid, reduce
// the iterations of a cell to one time per algorithm and pick the best one.

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "core/kinds.h"
#include "core/settings.h"

namespace mb {

// One time per algorithm in catalogue order, in nanoseconds; 0 = not executed.
template <class Kind>
using TTimeRow = std::array<int64_t, Kind::N>;

// The times of one cell, one row per iteration.
template <class Kind>
using TIterationTimes = std::vector<TTimeRow<Kind>>;
using TTimesArray = TIterationTimes<TSimpleKind>;
using TMultiTimesArray = TIterationTimes<TMultiKind>;
using TApproxTimesArray = TIterationTimes<TApproxKind>;

// Result grid indexed [m][sigma]: MaxM + 1 rows of MaxSigma + 1 time rows.
// Only m = 1..MaxM and sigma = 2..MaxSigma are used.
template <class Kind>
class TGrid {
 public:
  // Resizes to the given dimensions, keeping the contents where old and new overlap.
  void Resize(int32_t maxM, int32_t maxSigma) {
    std::vector<TTimeRow<Kind>> cells(static_cast<std::size_t>(maxM + 1) * (maxSigma + 1),
                                      TTimeRow<Kind>{});
    for (int32_t m = 0; m <= std::min(maxM, max_m_); ++m)
      for (int32_t s = 0; s <= std::min(maxSigma, max_sigma_); ++s)
        cells[static_cast<std::size_t>(m) * (maxSigma + 1) + s] = (*this)(m, s);
    cells_.swap(cells);
    max_m_ = maxM;
    max_sigma_ = maxSigma;
  }

  int32_t MaxM() const { return max_m_; }
  int32_t MaxSigma() const { return max_sigma_; }

  TTimeRow<Kind>& operator()(int32_t m, int32_t sigma) {
    return cells_[static_cast<std::size_t>(m) * (max_sigma_ + 1) + sigma];
  }
  const TTimeRow<Kind>& operator()(int32_t m, int32_t sigma) const {
    return cells_[static_cast<std::size_t>(m) * (max_sigma_ + 1) + sigma];
  }

 private:
  std::vector<TTimeRow<Kind>> cells_;
  int32_t max_m_ = -1;
  int32_t max_sigma_ = -1;
};

using TStatistics = TGrid<TSimpleKind>;
using TMultiStatistics = TGrid<TMultiKind>;
using TApproxStatistics = TGrid<TApproxKind>;

// Entries beyond the catalogue (plug-ins) measured by the last run of a kind:
// their names and mean times per cell. Wherever a cell's algorithms are
// listed they follow the catalogue's, entry e at index Kind::N + e. Empty for
// a run without such entries and after a result file was loaded.
class TExtraEntries {
 public:
  void Reset(std::vector<std::string> names, int32_t maxM, int32_t maxSigma) {
    names_ = std::move(names);
    max_sigma_ = maxSigma;
    times_.assign(static_cast<std::size_t>(maxM + 1) * (maxSigma + 1) * names_.size(), 0);
  }
  void Clear() { Reset({}, 0, 0); }
  std::size_t Count() const { return names_.size(); }
  const std::vector<std::string>& Names() const { return names_; }
  // The entries' mean times in cell (m, sigma), nanoseconds, 0 = not run.
  std::span<int64_t> Times(int32_t m, int32_t sigma) {
    return {times_.data() + Offset(m, sigma), names_.size()};
  }
  std::span<const int64_t> Times(int32_t m, int32_t sigma) const {
    return {times_.data() + Offset(m, sigma), names_.size()};
  }

 private:
  std::size_t Offset(int32_t m, int32_t sigma) const {
    return (static_cast<std::size_t>(m) * (max_sigma_ + 1) + sigma) * names_.size();
  }
  std::vector<std::string> names_;
  std::vector<int64_t> times_;
  int32_t max_sigma_ = 0;
};

// Everything the model keeps for one search kind.
template <class Kind>
struct TKindState {
  TSettings Settings;                 // the settings in force
  TGrid<Kind> Statistics;             // the result grid
  int64_t RunTime = 0;                // milliseconds of the last complete run or loaded file
  std::array<bool, Kind::N> Enabled;  // algorithm takes part in runs and in the best choice
  int32_t CellWidth = 0;              // map cell size in pixels
  int32_t CellHeight = 0;
  int32_t SelM = 0;  // cell selected for the chart; 0 = none
  int32_t SelSigma = 0;
  TExtraEntries Extra;  // plug-in entries of the last run

  TKindState() { Enabled.fill(true); }
};

// The process-wide state of the three kinds. The exact kind's members are
// what the rest of the program calls SimpleSettings, Statistics,
// SimpleRunTime, SimpleEnabled, ...; Multi and Approx likewise.
struct TModel {
  TKindState<TSimpleKind> Simple;
  TKindState<TMultiKind> Multi;
  TKindState<TApproxKind> Approx;
  int32_t SearchMode = 0;  // kind of the active main page
  bool Running = false;    // a benchmark run is under way

  TModel() { InitAll(); }

  template <class Kind>
  TKindState<Kind>& State() {
    if constexpr (Kind::Kind == kMultiKind)
      return Multi;
    else if constexpr (Kind::Kind == kApproxKind)
      return Approx;
    else
      return Simple;
  }
  template <class Kind>
  const TKindState<Kind>& State() const {
    return const_cast<TModel*>(this)->State<Kind>();
  }

 private:
  void InitAll();
};

// The settings of kind 1 (multi), 2 (approx) or, for any other number, 0 (exact).
template <class Model>
auto& SettingsOf(Model& model, int32_t kind) {
  auto* settings = &model.Simple.Settings;
  WithKind(kind, [&](auto k) { settings = &model.template State<decltype(k)>().Settings; });
  return *settings;
}

// Sizes and clears the grid of kind (0, 1, 2), computes its map cell size and
// resets the selected cells of all kinds; any other kind only resets the
// selection. Requires MaxM >= 1 and MaxSigma >= 2.
void InitGlobalArrays(TModel& model, int32_t kind);

// Square map cell size for a grid: min(500 / MaxM, 500 / (MaxSigma - 1)), truncated.
void MapCellSize(int32_t maxM, int32_t maxSigma, int32_t& width, int32_t& height);

// Mean of algorithm a over all iteration rows (rows where it did not run count
// as 0), rounded half to even; 0 when the sum is 0.
template <class Kind>
int64_t KindAverageTime(const TIterationTimes<Kind>& times, int a) {
  int64_t sum = 0;
  for (const auto& row : times) sum += row[a];
  if (sum == 0) return 0;
  return static_cast<int64_t>(
      std::nearbyintl(static_cast<long double>(sum) / static_cast<long double>(times.size())));
}

// Index of the enabled algorithm with the smallest positive time; ties go to
// the lower index; the kind's default when none qualifies.
template <class Kind>
int KindBestAlgorithm(const TTimeRow<Kind>& row, const std::array<bool, Kind::N>& enabled) {
  int64_t best_time = INT64_MAX;
  int best = Kind::DefaultAlgorithm;
  for (std::size_t i = 0; i < Kind::N; ++i) {
    if (enabled[i] && row[i] > 0 && row[i] < best_time) {
      best_time = row[i];
      best = static_cast<int>(i);
    }
  }
  return best;
}

// The best of a cell among the enabled catalogue entries and the extra
// entries (index Kind::N + e): the smallest positive time, ties to the lower
// index; the kind's default when none qualifies. Without extra entries it is
// KindBestAlgorithm of the cell's row.
template <class Kind>
int CellBest(const TKindState<Kind>& state, int32_t m, int32_t sigma) {
  const TTimeRow<Kind>& row = state.Statistics(m, sigma);
  int best = KindBestAlgorithm<Kind>(row, state.Enabled);
  if (state.Extra.Count() == 0) return best;
  const std::size_t b = static_cast<std::size_t>(best);
  int64_t best_time = state.Enabled[b] && row[b] > 0 ? row[b] : INT64_MAX;
  const std::span<const int64_t> extra = state.Extra.Times(m, sigma);
  for (std::size_t e = 0; e < extra.size(); ++e)
    if (extra[e] > 0 && extra[e] < best_time) {
      best_time = extra[e];
      best = static_cast<int>(Kind::N + e);
    }
  return best;
}

// At most this many plug-ins, and this many extra entries in all (the
// extended catalogue's and the plug-ins), take part in one run.
inline constexpr std::size_t kMaxPlugins = 26;
inline constexpr std::size_t kMaxExtraEntries = 64;

// The enable flags of the catalogue followed by true for every extra entry.
template <class Kind>
class TEnabledWithExtras {
 public:
  explicit TEnabledWithExtras(const TKindState<Kind>& state)
      : size_(Kind::N + std::min(state.Extra.Count(), kMaxExtraEntries)) {
    std::copy(state.Enabled.begin(), state.Enabled.end(), flags_.begin());
    std::fill(flags_.begin() + Kind::N, flags_.end(), true);
  }
  std::span<const bool> Span() const { return {flags_.data(), size_}; }

 private:
  std::array<bool, Kind::N + kMaxExtraEntries> flags_{};
  std::size_t size_;
};

inline int64_t AverageTime(const TTimesArray& t, int a) {
  return KindAverageTime<TSimpleKind>(t, a);
}
inline int64_t MultiAverageTime(const TMultiTimesArray& t, int a) {
  return KindAverageTime<TMultiKind>(t, a);
}
inline int64_t ApproxAverageTime(const TApproxTimesArray& t, int a) {
  return KindAverageTime<TApproxKind>(t, a);
}

inline int BestAlgorithm(const TTimeRow<TSimpleKind>& row,
                         const std::array<bool, TSimpleKind::N>& enabled) {
  return KindBestAlgorithm<TSimpleKind>(row, enabled);
}
inline int BestMultiAlgorithm(const TTimeRow<TMultiKind>& row,
                              const std::array<bool, TMultiKind::N>& enabled) {
  return KindBestAlgorithm<TMultiKind>(row, enabled);
}
inline int BestApproxAlgorithm(const TTimeRow<TApproxKind>& row,
                               const std::array<bool, TApproxKind::N>& enabled) {
  return KindBestAlgorithm<TApproxKind>(row, enabled);
}

}  // namespace mb
