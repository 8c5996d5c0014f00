#pragma once
// Names of the result files that a run saves automatically.

#include <ctime>
#include <string>

#include "core/settings.h"

namespace mb {

// The date and time as the locale writes them (short date, a blank, long
// time) with every ':' removed, e.g. "14.12.2026 114512". Path separators,
// which some locales put into dates ("12/14/26"), become '-', so the text is
// always safe inside a file name.
std::string DateTextOf(const std::tm& time);
std::string CurrentDateText();

// "%s_%d_%d_%s_(%d).dpl" and its multi-pattern and approximate twins.
std::string SimpleSaveName(const std::string& date, const TSettings& s);
std::string MultiSaveName(const std::string& date, const TSettings& s);
std::string ApproxSaveName(const std::string& date, const TSettings& s);

}  // namespace mb
