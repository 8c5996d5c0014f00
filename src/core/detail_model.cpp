#include "core/detail_model.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "core/settings.h"

namespace mb {

namespace {

__extension__ using Int128 = __int128;

template <class Kind>
void Recreate(TDetailKindState<Kind>& state, const TDetailSettings& s) {
  state.Settings = s;
  const std::size_t points = static_cast<std::size_t>(std::max(s.VarValue, 0)) + 1;
  // Fresh vectors rather than clear(): the old lists' memory goes back at once.
  TDetailLists<Kind>(points).swap(state.Lists);
  TIterationTimes<Kind>(points, TTimeRow<Kind>{}).swap(state.Medians);
}

TDetailSettings Values(int32_t modus, int32_t varValue, int32_t constValue, int32_t textSize,
                       const TDetailSettings& old) {
  TDetailSettings s = old;
  s.Modus = modus;
  s.VarValue = varValue;
  s.ConstValue = constValue;
  s.TextSize = textSize;
  return s;
}

}  // namespace

const char* DetailVarValueCaption(int32_t modus) {
  return modus == 0 ? "max. Musterl\u00e4nge" : "max. Alphabetgr\u00f6\u00dfe";
}

const char* DetailConstValueCaption(int32_t modus) {
  return modus == 0 ? "konst. Alphabetgr\u00f6\u00dfe" : "konst. Musterl\u00e4nge";
}

TDetailModel::TDetailModel() {
  const TDetailSettings initial;
  InitApproxDetails(*this, initial.Modus, initial.VarValue, initial.ConstValue, initial.ErrorQuote,
                    initial.TextSize);
  InitMultiDetails(*this, initial.Modus, initial.VarValue, initial.ConstValue, initial.Count,
                   initial.TextSize);
  InitSimpleDetails(*this, initial.Modus, initial.VarValue, initial.ConstValue, initial.TextSize);
}

const TDetailSettings& DetailSettingsOf(const TDetailModel& model, int32_t kind) {
  return SettingsOf(model, kind);
}

void InitSimpleDetails(TDetailModel& model, int32_t modus, int32_t varValue, int32_t constValue,
                       int32_t textSize) {
  model.DetailRunning = false;
  model.ActiveKind = kSimpleKind;
  Recreate(model.Simple, Values(modus, varValue, constValue, textSize, model.Simple.Settings));
}

void InitMultiDetails(TDetailModel& model, int32_t modus, int32_t varValue, int32_t constValue,
                      int32_t count, int32_t textSize) {
  model.DetailRunning = false;
  model.ActiveKind = kMultiKind;
  TDetailSettings s = Values(modus, varValue, constValue, textSize, model.Multi.Settings);
  s.Count = count;
  Recreate(model.Multi, s);
}

void InitApproxDetails(TDetailModel& model, int32_t modus, int32_t varValue, int32_t constValue,
                       int32_t errorQuote, int32_t textSize) {
  model.DetailRunning = false;
  model.ActiveKind = kApproxKind;
  TDetailSettings s = Values(modus, varValue, constValue, textSize, model.Approx.Settings);
  s.ErrorQuote = errorQuote;
  Recreate(model.Approx, s);
}

void InitDetails(TDetailModel& model, int32_t kind, const TDetailSettings& s) {
  switch (kind) {
    case kSimpleKind:
      InitSimpleDetails(model, s.Modus, s.VarValue, s.ConstValue, s.TextSize);
      break;
    case kMultiKind:
      InitMultiDetails(model, s.Modus, s.VarValue, s.ConstValue, s.Count, s.TextSize);
      break;
    case kApproxKind:
      InitApproxDetails(model, s.Modus, s.VarValue, s.ConstValue, s.ErrorQuote, s.TextSize);
      break;
    default:
      break;
  }
}

namespace {

// The kind's own setting (Count, ErrorQuote) outside its range, or none.
TDetailSettingProblem OwnSettingProblem(int32_t kind, const TDetailSettings& s) {
  TDetailSettingProblem problem;
  WithKind(kind, [&](auto k) {
    using Kind = decltype(k);
    if constexpr (Kind::OwnSetting != nullptr) {
      TSettings own;  // the detail settings carry the same two fields
      own.Count = s.Count;
      own.ErrorQuote = s.ErrorQuote;
      const int32_t value = own.*Kind::OwnSetting;
      if (value < Kind::OwnSettingMin || value > Kind::OwnSettingMax)
        problem = {Kind::OwnSettingName, value, Kind::OwnSettingMin, Kind::OwnSettingMax};
    }
  });
  return problem;
}

}  // namespace

TDetailSettingProblem DetailSettingsProblem(int32_t kind, const TDetailSettings& s) {
  const auto outside = [](const char* field, int32_t value, int32_t low, int32_t high) {
    return value < low || value > high ? TDetailSettingProblem{field, value, low, high}
                                       : TDetailSettingProblem{};
  };
  for (const TDetailSettingProblem& p :
       {outside("Modus", s.Modus, 0, 1),
        outside("VarValue", s.VarValue, kMinVarValue, kMaxVarValue),
        outside("ConstValue", s.ConstValue, 0, kMaxMLimit),
        outside("TextSize", s.TextSize, 0, kLargestTextSize), OwnSettingProblem(kind, s)})
    if (p.Field != nullptr) return p;
  return {};
}

int32_t CounterToDetailSample(int64_t counts, int64_t frequency) {
  if (frequency <= 0) frequency = 1;
  const Int128 product = static_cast<Int128>(counts) * 10000000;
  const long double tenths =
      std::nearbyintl(static_cast<long double>(product) / static_cast<long double>(frequency));
  return static_cast<int32_t>(std::clamp<long double>(tenths, INT32_MIN, INT32_MAX));
}

int64_t NanosecondsToDetailTime(int64_t nanoseconds) {
  return static_cast<int64_t>(std::nearbyintl(static_cast<long double>(nanoseconds) / 100.0L));
}

}  // namespace mb
