#include "cli/plugin_options.h"

#include "cli/option_table.h"

namespace mb::cli {

void TLoadedPlugins::Load(const std::vector<std::string>& names, TSearchKind kind,
                          const char* command) {
  const std::string problem = LoadCheckedPlugins(names, kind, entries_);
  if (!problem.empty()) throw TUsageError(std::string(command) + ": " + problem);
  given_ = names;
  pointers_.clear();
  for (const auto& entry : entries_) pointers_.push_back(entry.get());
}

std::string TLoadedPlugins::Given() const {
  std::string list;
  for (const std::string& name : given_) list += (list.empty() ? "" : ",") + name;
  return list;
}

}  // namespace mb::cli
