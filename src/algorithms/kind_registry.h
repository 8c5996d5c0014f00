#pragma once
// The kind registry: one description per search kind, from which the
// windows, the command line, the result files and the runs take what they
// need (words, caption, the catalogue's names, colours and markers, the
// default entry, the kind's own setting, the dispatcher). A kind's catalogue
// is declared once, in its catalogue file; this registry only points at it.

#include <climits>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "algorithms/approx_catalogue.h"
#include "algorithms/exact_catalogue.h"
#include "algorithms/multi_catalogue.h"
#include "core/kinds.h"
#include "core/run_case.h"
#include "core/settings.h"
#include "platform/color.h"

namespace mb {

// The tables of a catalogue, in catalogue order.
struct TCatalogueTables {
  std::span<const char* const> Names;
  std::span<const TColor> Colors;      // map, bars, legend squares
  std::span<const TColor> LineColors;  // detail chart
  std::span<const uint8_t> Markers;    // detail chart
};

// An entry of a kind's extended catalogue: an algorithm beside the specified
// catalogue. Such entries run as extra entries (after the specified ones,
// before plug-ins) with colours of their own; a `.dpl` keeps the specified
// catalogue only. Exactly one routine is set, the one of the entry's kind.
struct TExtendedEntry {
  const char* Name;
  TColor Color;      // map, bars, legend squares
  TColor LineColor;  // detail chart
  uint8_t Marker;    // detail chart
  TExactRoutine Exact = nullptr;
  TMultiRoutine Multi = nullptr;
  TApproxRoutine Approx = nullptr;
  // The pattern lengths the entry takes; it refuses ("not run") all others.
  int32_t MinM = 1, MaxM = INT32_MAX;
  // The instruction set the entry needs ("AVX2") and whether this processor
  // has it; nullptr for an entry that runs everywhere.
  const char* Needs = nullptr;
  bool (*Supported)() = nullptr;
};

// Whether entry runs on this processor and takes patterns of length m (for a
// pattern set: every pattern's length must be taken).
inline bool TakesLength(const TExtendedEntry& entry, std::size_t m) {
  return (entry.Supported == nullptr || entry.Supported()) &&
         m >= static_cast<std::size_t>(entry.MinM) && m <= static_cast<std::size_t>(entry.MaxM);
}

struct TKindDescription {
  TSearchKind Kind;
  const char* Word;          // "exact": command line, result files
  const char* Caption;       // "Einfache Suche": the main window's page
  const char* ShortCaption;  // "Einfach": the detail window's legend
  std::size_t CatalogueSize;
  int DefaultEntry;                // the best-algorithm choice where none qualifies
  int32_t TSettings::*OwnSetting;  // Count, ErrorQuote, or nullptr
  const char* OwnSettingLabel;     // its label on the pages, "" for none
  int32_t OwnSettingMin, OwnSettingMax;
  TCatalogueTables Catalogue;
  std::span<const TExtendedEntry> Extended;  // the extended catalogue
};

// The three kinds in kind order.
std::span<const TKindDescription> SearchKinds();

// The kind a word names ("exact", "multi", "approx"), or nullptr.
const TKindDescription* FindKind(std::string_view word);

// The description of kind; the exact kind's for any other number.
const TKindDescription& DescribeKind(int32_t kind);

// The tables of kind's catalogue; the exact catalogue's for any other value.
inline TCatalogueTables CatalogueOf(int32_t kind) {
  return DescribeKind(kind).Catalogue;
}

// Runs catalogue entry index of Kind on c (the approximate kind with
// c.ErrorQuote in percent of m), appending hits to the list when given.
// Returns whether the entry ran; an error raised inside a multi-pattern
// entry goes to errors when given and counts as not run.
template <class Kind>
bool ExecuteEntry(const TRunCase& c, int index, THitList<Kind>* hits,
                  const TErrorSink* errors = nullptr);

// The map colour of extra entry e (a plug-in, after the catalogue's): none of
// the catalogues' colours, nor black or white; the palette repeats after its
// twelfth colour.
TColor ExtraEntryColor(std::size_t e);

// The map colours of kind's catalogue followed by those of `extras` extra entries.
std::vector<TColor> ColorsWithExtras(int32_t kind, std::size_t extras);

// The entry of kind's extended catalogue called name, or nullptr.
const TExtendedEntry* FindExtendedEntry(int32_t kind, std::string_view name);

// The map colours of kind's catalogue followed by one per extra entry named:
// an entry of the extended catalogue keeps its own colour, every other (a
// plug-in) takes the next colour of ExtraEntryColor.
std::vector<TColor> ColorsWithExtras(int32_t kind, std::span<const std::string> extraNames);

}  // namespace mb
