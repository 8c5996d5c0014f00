#pragma once
// The library baselines installed with the program as plug-ins, in the
// folder "plugins" beside it: what the loader needs of them. The listing
// (Baselines, BaselineNames) is in plugin_entries.h.

#include <string>

namespace mb {

// The file of the baseline of that short name: "" with path set, or the
// message why it cannot be loaded (no such baseline, or not installed).
std::string BaselinePath(const std::string& name, std::string& path);

}  // namespace mb
