#pragma once
// What the commands that measure (run, detail, search) declare alike: the
// search kind word after the command, the options shared by run and detail,
// and each kind's own setting (--count, --error-quote) wherever the command
// line reads or shows it.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "algorithms/kind_registry.h"
#include "cli/option_table.h"
#include "core/detail_model.h"

namespace mb::cli {

// The kind word after the command (argv[2]): the kind, or nullptr when
// argv[2] is --help (the command then declares every kind's options for the
// help). Throws TUsageError for a missing or unknown word.
const TKindDescription* ReadKindWord(int argc, char** argv, const char* command);

// Where the options after the kind word start.
inline int FirstOptionAfterKind(const TKindDescription* kind) {
  return kind == nullptr ? 2 : 3;
}

// The catalogue indices of kind, "0..13"; for nullptr every kind's,
// "0..13 (exact), 0..8 (multi), 0..3 (approx)".
std::string CatalogueRange(const TKindDescription* kind);

// A kind's own setting on the command line.
struct TOwnSettingOption {
  int32_t TSettings::*Setting;              // the kind description's OwnSetting
  int32_t TDetailSettings::*DetailSetting;  // the same in a detail measurement
  const char* Option;                       // "--count"
  const char* Label;                        // "Count", as show prints it
  const char* Quantities;                   // "pattern counts", as compare names them
  int32_t Low, High;
  const char* Help;
};

// The option of kind's own setting; nullptr for a kind that has none.
const TOwnSettingOption* OwnSettingOption(int32_t kind);

// "Count:        5\n": the line show prints for the own setting.
std::string OwnSettingLine(const TOwnSettingOption& own, int32_t value);

// Declares the own setting of kind into settings (of a run or a detail
// measurement), under the heading "WORD only"; with kind nullptr every
// kind's, for the help.
void DeclareOwnSetting(TOptionTable& table, const TKindDescription* kind, TSettings& settings);
void DeclareOwnSetting(TOptionTable& table, const TKindDescription* kind,
                       TDetailSettings& settings);

struct TCommonOptions {
  std::optional<uint32_t> Seed;
  std::vector<int> Disabled;
  // --disable items that are not indices, in order: names, resolved once the
  // catalogue is known (ResolveDisabledNames). A name with a comma arrives
  // as several items.
  std::vector<std::string> DisabledNames;
  // The extended catalogue's entries --disable left out, by name.
  std::vector<std::string> DisabledExtended;
  std::optional<int32_t> TextSize;
};

// Declares --seed, --disable (indices or names of kind's catalogue) and --text-size.
void DeclareSeed(TOptionTable& table, TCommonOptions& options);
void DeclareDisable(TOptionTable& table, const TKindDescription* kind, TCommonOptions& options);
void DeclareTextSize(TOptionTable& table, TCommonOptions& options);

// Seeds the generator with --seed, or from the clock as the program does.
void SeedGenerator(const TCommonOptions& options);

// Leaves out the --disable entries of a kind's state (run or detail).
template <class State>
void DisableEntries(State& state, const std::vector<int>& disabled) {
  for (int i : disabled) state.Enabled[static_cast<std::size_t>(i)] = false;
}

}  // namespace mb::cli
