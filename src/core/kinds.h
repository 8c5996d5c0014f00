#pragma once
// The three search kinds and what the generic model, run and files need to
// know of each: number, words, caption, size of the catalogue, default of the
// best-algorithm choice, the kind's own setting and the hit record. The
// catalogues themselves (names, colours, dispatchers) live with the algorithms
// (algorithms/kind_registry.h).

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/hits.h"
#include "core/settings.h"

namespace mb {

enum TSearchKind : int32_t { kSimpleKind = 0, kMultiKind = 1, kApproxKind = 2 };

struct TSimpleKind {
  static constexpr TSearchKind Kind = kSimpleKind;
  static constexpr std::size_t N = 14;
  static constexpr int DefaultAlgorithm = 1;  // "Naiver Algorithmus"
  static constexpr const char* Word = "exact";
  static constexpr const char* Caption = "Einfache Suche";  // main window page
  static constexpr const char* ShortCaption = "Einfach";    // detail window legend
  // The setting only this kind has (none here), its label and limits.
  static constexpr int32_t TSettings::*OwnSetting = nullptr;
  static constexpr const char* OwnSettingLabel = "";
  static constexpr const char* OwnSettingName = "";  // in messages and files
  static constexpr int32_t OwnSettingMin = 0, OwnSettingMax = 0;
  using Hit = int32_t;
};

struct TMultiKind {
  static constexpr TSearchKind Kind = kMultiKind;
  static constexpr std::size_t N = 9;
  static constexpr int DefaultAlgorithm = 0;  // "Naiver Algorithmus"
  static constexpr const char* Word = "multi";
  static constexpr const char* Caption = "Mehrfache Suche";
  static constexpr const char* ShortCaption = "Mehrfach";
  static constexpr int32_t TSettings::*OwnSetting = &TSettings::Count;
  static constexpr const char* OwnSettingLabel = "Anzahl der Muster";
  static constexpr const char* OwnSettingName = "Count";
  static constexpr int32_t OwnSettingMin = kMinCount, OwnSettingMax = kMaxCount;
  using Hit = TTreffer;
};

struct TApproxKind {
  static constexpr TSearchKind Kind = kApproxKind;
  static constexpr std::size_t N = 4;
  static constexpr int DefaultAlgorithm = 0;  // "Dynamische Programmierung"
  static constexpr const char* Word = "approx";
  static constexpr const char* Caption = "Unscharfe Suche";
  static constexpr const char* ShortCaption = "Unscharf";
  static constexpr int32_t TSettings::*OwnSetting = &TSettings::ErrorQuote;
  static constexpr const char* OwnSettingLabel = "Fehlerquote (in %)";
  static constexpr const char* OwnSettingName = "ErrorQuote";
  static constexpr int32_t OwnSettingMin = kMinErrorQuote, OwnSettingMax = kMaxErrorQuote;
  using Hit = TApproxTreffer;
};

inline constexpr int32_t kKindCount = 3;

constexpr bool IsSearchKind(int32_t kind) {
  return kind >= kSimpleKind && kind <= kApproxKind;
}

// Calls f with a value of the kind type of number kind (TSimpleKind{}, ...)
// and returns true; returns false without calling f for any other number.
template <class F>
constexpr bool WithKind(int32_t kind, F&& f) {
  switch (kind) {
    case kSimpleKind:
      f(TSimpleKind{});
      return true;
    case kMultiKind:
      f(TMultiKind{});
      return true;
    case kApproxKind:
      f(TApproxKind{});
      return true;
    default:
      return false;
  }
}

// Calls f with a value of every kind type, in kind order.
template <class F>
constexpr void ForEachKind(F&& f) {
  f(TSimpleKind{});
  f(TMultiKind{});
  f(TApproxKind{});
}

// "exact", "multi", "approx": the kind's word on the command line and in
// result files; "" for another number.
constexpr const char* KindWord(int32_t kind) {
  const char* word = "";
  WithKind(kind, [&](auto k) { word = decltype(k)::Word; });
  return word;
}

// Number of algorithms of kind 0, 1, 2.
constexpr std::array<int, 3> kAlgorithmCount = {static_cast<int>(TSimpleKind::N),
                                                static_cast<int>(TMultiKind::N),
                                                static_cast<int>(TApproxKind::N)};

template <class Kind>
using THitList = std::vector<typename Kind::Hit>;

// Display names of a kind's catalogue, in catalogue order.
template <class Kind>
using TAlgorithmNames = std::array<const char*, Kind::N>;

}  // namespace mb
