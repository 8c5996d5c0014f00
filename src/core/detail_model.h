#pragma once
// The detail measurement's data: for each search kind the settings of the
// axis being measured, every sample taken so far and the median of each
// point, and the flag of a measurement under way.
//
// A detail measurement walks one axis of the (m, sigma) plane: with Modus 0
// the alphabet size is fixed (ConstValue) and m runs 1..VarValue; with Modus 1
// the pattern length is fixed and sigma runs 2..VarValue. Times are counts
// of tenths of a microsecond (100 ns), not the nanoseconds of the result grids.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/hits.h"
#include "core/kinds.h"
#include "core/model.h"
#include "core/sorted_list.h"

namespace mb {

// Settings of one kind's detail measurement; all fields 32-bit signed. Count
// is used by the multi-pattern kind only, ErrorQuote by the approximate kind only.
struct TDetailSettings {
  int32_t Modus = 0;          // 0: sigma fixed, m varies; 1: m fixed, sigma varies
  int32_t VarValue = 150;     // last point of the varying quantity
  int32_t ConstValue = 26;    // the fixed quantity: sigma (Modus 0) or m (Modus 1)
  int32_t TextSize = 102400;  // bytes of the random text
  int32_t Count = 10;         // patterns per pattern set
  int32_t ErrorQuote = 30;    // errors in percent of the pattern length
  friend bool operator==(const TDetailSettings&, const TDetailSettings&) = default;
};

using TSimpleDetailSettings = TDetailSettings;
using TMultiDetailSettings = TDetailSettings;
using TApproxDetailSettings = TDetailSettings;

// Limits of the detail window's controls.
inline constexpr int32_t kMinVarValue = 1, kMaxVarValue = 400;
inline constexpr int32_t kMinConstValue = 2, kMaxConstValue = 254;

// Items of the mode box, for Modus 0 and 1.
inline constexpr const char* kDetailModusItems[2] = {"Alphabetgr\u00f6\u00dfe konstant",
                                                     "Musterl\u00e4nge konstant"};

// Captions of the two value fields for a mode: "max. Musterlänge" and
// "konst. Alphabetgröße" for Modus 0, "max. Alphabetgröße" and
// "konst. Musterlänge" for any other.
const char* DetailVarValueCaption(int32_t modus);
const char* DetailConstValueCaption(int32_t modus);

// First point of the varying quantity: 1 (m) for Modus 0, 2 (sigma) for Modus 1.
inline int32_t FirstDetailPoint(int32_t modus) {
  return modus + 1;
}

// Sample lists indexed [v][i], v = 0..VarValue: every time measured so far for
// algorithm i at point v, ascending. Index 0 (and 1 with Modus 1) stays empty.
template <class Kind>
using TDetailLists = std::vector<std::array<TIntArray, Kind::N>>;
using TTimesListArray = TDetailLists<TSimpleKind>;
using TMultiTimesListArray = TDetailLists<TMultiKind>;
using TApproxTimesListArray = TDetailLists<TApproxKind>;

// Everything the detail measurement keeps for one search kind.
template <class Kind>
struct TDetailKindState {
  TDetailSettings Settings;
  TDetailLists<Kind> Lists;
  // Median of list (v, i) at [v][i] whenever that list is not empty; a preset
  // puts grid values here while the lists are still empty; 0 means no value.
  // One record per point, VarValue + 1 records.
  TIterationTimes<Kind> Medians;
  // Legend check boxes of the detail window, independent of the main window's.
  std::array<bool, Kind::N> Enabled;

  TDetailKindState() { Enabled.fill(true); }
};

// The process-wide state of the detail window's three kinds. The exact kind's
// members are SimpleDetailSettings, SimpleDetailLists, SimpleDetailTimes and
// SimpleDetailEnabled; Multi and Approx likewise.
struct TDetailModel {
  TDetailKindState<TSimpleKind> Simple;
  TDetailKindState<TMultiKind> Multi;
  TDetailKindState<TApproxKind> Approx;
  // The kind whose page the window shows. The Init operations (and so a load
  // and a preset) set it; a program change of the page raises no page events.
  int32_t ActiveKind = 0;
  // A detail measurement is under way. Only "Messen" sets it; "Abbruch",
  // closing the window and anything that replaces a kind's series clear it.
  bool DetailRunning = false;

  // The initial settings of the three kinds (approximate, then multi-pattern,
  // then exact, so the exact kind is active) with empty series.
  TDetailModel();

  template <class Kind>
  TDetailKindState<Kind>& State();
  template <class Kind>
  const TDetailKindState<Kind>& State() const;
};

template <>
inline TDetailKindState<TSimpleKind>& TDetailModel::State<TSimpleKind>() {
  return Simple;
}
template <>
inline TDetailKindState<TMultiKind>& TDetailModel::State<TMultiKind>() {
  return Multi;
}
template <>
inline TDetailKindState<TApproxKind>& TDetailModel::State<TApproxKind>() {
  return Approx;
}
template <>
inline const TDetailKindState<TSimpleKind>& TDetailModel::State<TSimpleKind>() const {
  return Simple;
}
template <>
inline const TDetailKindState<TMultiKind>& TDetailModel::State<TMultiKind>() const {
  return Multi;
}
template <>
inline const TDetailKindState<TApproxKind>& TDetailModel::State<TApproxKind>() const {
  return Approx;
}

// Settings of kind 0, 1 or 2 (the exact kind's for any other number).
const TDetailSettings& DetailSettingsOf(const TDetailModel& model, int32_t kind);

// Takes the settings of a kind, makes it the active kind and recreates its
// series empty: VarValue + 1 points, every median 0, every list empty. Stops
// a measurement first (DetailRunning := false), since the series it writes
// into are replaced. The enabled flags stay. The values are stored as given.
void InitSimpleDetails(TDetailModel& model, int32_t modus, int32_t varValue, int32_t constValue,
                       int32_t textSize);
void InitMultiDetails(TDetailModel& model, int32_t modus, int32_t varValue, int32_t constValue,
                      int32_t count, int32_t textSize);
void InitApproxDetails(TDetailModel& model, int32_t modus, int32_t varValue, int32_t constValue,
                       int32_t errorQuote, int32_t textSize);

// Init of kind 0, 1 or 2 with all of settings; nothing for any other number.
void InitDetails(TDetailModel& model, int32_t kind, const TDetailSettings& settings);

// A setting that no measurement and no detail file may carry: Modus outside
// 0..1, VarValue outside 1..400, ConstValue outside 0..400, TextSize outside
// 0..52428800, and for its kind Count outside 2..10000 or ErrorQuote outside
// 1..90. Presets may bring a fixed value of 0 (no cell selected) up to 400 (the
// largest m), which is why ConstValue is wider than its control.
struct TDetailSettingProblem {
  const char* Field = nullptr;  // nullptr: no problem
  int32_t Value = 0, Low = 0, High = 0;
};
TDetailSettingProblem DetailSettingsProblem(int32_t kind, const TDetailSettings& s);

// One sample from a counter difference: counts * 10^7 / frequency, rounded
// half to even, in tenths of a microsecond. Beyond the 32-bit range (about
// 214.7 s) it saturates at the largest value instead of wrapping.
int32_t CounterToDetailSample(int64_t counts, int64_t frequency);

// A time of the result grids (nanoseconds) in tenths of a microsecond, half to even.
int64_t NanosecondsToDetailTime(int64_t nanoseconds);

// Puts sample into list (v, i), keeping it ascending, and sets median (v, i)
// to the new median.
template <class Kind>
void AddDetailSample(TDetailKindState<Kind>& state, int32_t v, std::size_t i, int32_t sample) {
  TIntArray& list = state.Lists[static_cast<std::size_t>(v)][i];
  InsertSorted(list, sample);
  state.Medians[static_cast<std::size_t>(v)][i] = MedianOf(list);
}

// Number of samples of all lists of a kind.
template <class Kind>
int64_t DetailSampleCount(const TDetailKindState<Kind>& state) {
  int64_t n = 0;
  for (const auto& point : state.Lists)
    for (const TIntArray& list : point) n += static_cast<int64_t>(list.size());
  return n;
}

}  // namespace mb
