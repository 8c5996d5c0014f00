#pragma once
// What the commands that measure (run, detail, search) parse alike: the
// search kind word after the command, and the options shared by run and detail.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "algorithms/kind_registry.h"
#include "cli/args.h"

namespace mb::cli {

// Reads "KIND" (or "--help") after the command. Returns the kind, or nullptr
// when help was asked for and has been printed.
const TKindDescription* ParseKindWord(TArgs& args, const char* command, const char* help);

struct TCommonOptions {
  std::optional<uint32_t> Seed;
  std::vector<int> Disabled;
  std::optional<int32_t> TextSize;
  std::optional<int32_t> Count;       // multi only
  std::optional<int32_t> ErrorQuote;  // approx only
};

// Takes --seed, --disable, --text-size, and --count or --error-quote where the
// kind has them. Returns false for any other option.
bool ParseCommonOption(const std::string& option, TArgs& args, const TKindDescription& kind,
                       TCommonOptions& options);

// Seeds the generator with --seed, or from the clock as the program does.
void SeedGenerator(const TCommonOptions& options);

}  // namespace mb::cli
