#include "cli/common_options.h"

#include <cstdio>

#include "core/kinds.h"
#include "core/random.h"
#include "core/settings.h"

namespace mb::cli {

const TKindDescription* ParseKindWord(TArgs& args, const char* command, const char* help) {
  const std::string name = command;
  if (args.Empty()) throw TUsageError(name + ": missing search kind (exact, multi, approx)");
  if (args.PeekIsOption() && args.NextOption() == "--help") {
    std::fputs(help, stdout);
    return nullptr;
  }
  const std::string word = args.Positional("search kind");
  const TKindDescription* kind = FindKind(word);
  if (kind == nullptr) throw TUsageError(name + ": unknown search kind '" + word + "'");
  return kind;
}

bool ParseCommonOption(const std::string& option, TArgs& args, const TKindDescription& kind,
                       TCommonOptions& options) {
  if (option == "--seed") {
    options.Seed = static_cast<uint32_t>(ParseInt(option, args.Value(option), 0, UINT32_MAX));
  } else if (option == "--disable") {
    options.Disabled =
        ParseIndexList(option, args.Value(option), static_cast<int>(kind.Catalogue.Names.size()));
  } else if (option == "--text-size") {
    options.TextSize = ParseTextSize(option, args.Value(option));
  } else if (option == "--count" && kind.Kind == kMultiKind) {
    options.Count =
        static_cast<int32_t>(ParseInt(option, args.Value(option), kMinCount, kMaxCount));
  } else if (option == "--error-quote" && kind.Kind == kApproxKind) {
    options.ErrorQuote =
        static_cast<int32_t>(ParseInt(option, args.Value(option), kMinErrorQuote, kMaxErrorQuote));
  } else {
    return false;
  }
  return true;
}

void SeedGenerator(const TCommonOptions& options) {
  if (options.Seed)
    RandomGenerator().Seed(*options.Seed);
  else
    SeedRandomFromClock();
}

}  // namespace mb::cli
