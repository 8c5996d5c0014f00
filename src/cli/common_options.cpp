#include "cli/common_options.h"

#include <algorithm>

#include "cli/algorithm_name.h"
#include "core/random.h"
#include "core/settings.h"

namespace mb::cli {

namespace {

constexpr TOwnSettingOption kOwnSettings[] = {
    {&TSettings::Count, &TDetailSettings::Count, "--count", "Count", "pattern counts", kMinCount,
     kMaxCount, "patterns per pattern set"},
    {&TSettings::ErrorQuote, &TDetailSettings::ErrorQuote, "--error-quote", "ErrorQuote",
     "error quotes", kMinErrorQuote, kMaxErrorQuote,
     "errors allowed in percent of the pattern length"},
};

// Calls declare(own) under the heading "WORD only" for kind's own setting, or
// for every kind's when kind is nullptr.
template <class Declare>
void ForOwnSettings(TOptionTable& table, const TKindDescription* kind, Declare&& declare) {
  for (const TKindDescription& k : SearchKinds()) {
    const TOwnSettingOption* own = OwnSettingOption(k.Kind);
    if (own == nullptr || (kind != nullptr && kind->Kind != k.Kind)) continue;
    table.Group(std::string(k.Word) + " only");
    declare(*own);
  }
  table.Group("options");
}

}  // namespace

const TKindDescription* ReadKindWord(int argc, char** argv, const char* command) {
  std::string words;
  for (const TKindDescription& k : SearchKinds())
    words += (words.empty() ? "" : ", ") + std::string(k.Word);
  const std::string name = command;
  const std::string word = argc > 2 ? argv[2] : "";
  if (word == "--help") return nullptr;
  if (word.empty() || word.rfind("--", 0) == 0)
    throw TUsageError(name + ": missing search kind (" + words + ")");
  const TKindDescription* kind = FindKind(word);
  if (kind == nullptr) throw TUsageError(name + ": unknown search kind '" + word + "'");
  return kind;
}

std::string CatalogueRange(const TKindDescription* kind) {
  const auto range = [](const TKindDescription& k) {
    return "0.." + std::to_string(k.CatalogueSize - 1);
  };
  if (kind != nullptr) return range(*kind);
  std::string ranges;
  for (const TKindDescription& k : SearchKinds())
    ranges += (ranges.empty() ? "" : ", ") + range(k) + " (" + k.Word + ")";
  return ranges;
}

const TOwnSettingOption* OwnSettingOption(int32_t kind) {
  const auto setting = DescribeKind(kind).OwnSetting;
  for (const TOwnSettingOption& own : kOwnSettings)
    if (setting != nullptr && own.Setting == setting) return &own;
  return nullptr;
}

std::string OwnSettingLine(const TOwnSettingOption& own, int32_t value) {
  std::string label = std::string(own.Label) + ":";
  label.resize(std::max<std::size_t>(label.size(), 14), ' ');
  return label + std::to_string(value) + "\n";
}

void DeclareOwnSetting(TOptionTable& table, const TKindDescription* kind, TSettings& settings) {
  ForOwnSettings(table, kind, [&](const TOwnSettingOption& own) {
    table.Number(own.Option, "N", own.Help, own.Low, own.High, settings.*own.Setting);
  });
}

void DeclareOwnSetting(TOptionTable& table, const TKindDescription* kind,
                       TDetailSettings& settings) {
  ForOwnSettings(table, kind, [&](const TOwnSettingOption& own) {
    table.Number(own.Option, "N", own.Help, own.Low, own.High, settings.*own.DetailSetting);
  });
}

void DeclareSeed(TOptionTable& table, TCommonOptions& options) {
  table.Number("--seed", "N", "seed of the random texts", 0, UINT32_MAX, options.Seed,
               "from the clock");
}

void DeclareDisable(TOptionTable& table, const TKindDescription* kind, TCommonOptions& options) {
  const int count = kind == nullptr ? 0 : static_cast<int>(kind->CatalogueSize);
  table.Value(
      "--disable", "I,J,...",
      "leave out algorithms by catalogue index, " + CatalogueRange(kind) +
          ", or by name (with --catalogue extended also the extended entries)",
      [&options, count](const std::string& value) {
        options.Disabled.clear();
        options.DisabledNames.clear();
        std::size_t start = 0;
        while (true) {
          const std::size_t comma = value.find(',', start);
          const std::string item =
              value.substr(start, comma == std::string::npos ? comma : comma - start);
          if (item.empty() || IsIndexText(item))
            options.Disabled.push_back(static_cast<int>(ParseInt("--disable", item, 0, count - 1)));
          else
            options.DisabledNames.push_back(item);
          if (comma == std::string::npos) break;
          start = comma + 1;
        }
      });
}

void DeclareTextSize(TOptionTable& table, TCommonOptions& options) {
  table.Value("--text-size", "SIZE",
              "10KB, 100KB, 1MB, 10MB, 50MB or a byte count 1..52428800 (default 100KB)",
              [&options](const std::string& value) {
                options.TextSize = ParseTextSize("--text-size", value);
              });
}

void SeedGenerator(const TCommonOptions& options) {
  if (options.Seed)
    RandomGenerator().Seed(*options.Seed);
  else
    SeedRandomFromClock();
}

}  // namespace mb::cli
