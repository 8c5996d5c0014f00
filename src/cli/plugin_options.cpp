#include "cli/plugin_options.h"

#include "cli/args.h"
#include "cli/kind_table.h"

namespace mb::cli {

void TLoadedPlugins::Load(const std::vector<std::string>& names, TSearchKind kind,
                          const char* command) {
  if (names.size() > kMaxExtraEntries)
    throw TUsageError(std::string(command) + ": at most " + std::to_string(kMaxExtraEntries) +
                      " plug-ins, not " + std::to_string(names.size()));
  for (const std::string& name : names) {
    std::unique_ptr<TPluginEntry> entry;
    std::string problem = LoadPlugin(name, entry);
    if (problem.empty()) problem = CheckPluginKind(*entry, kind);
    if (problem.empty()) {
      for (const char* catalogue : KindInfo(kind).Names)
        if (entry->Name() == catalogue)
          problem = "the plug-in's name '" + entry->Name() + "' is a catalogue entry's";
      for (const auto& known : entries_)
        if (known->Name() == entry->Name())
          problem = "two plug-ins are named '" + entry->Name() + "'";
    }
    if (problem.empty()) problem = SelfCheckPlugin(*entry);
    if (!problem.empty())
      throw TUsageError(std::string(command) + ": --plugin " + name + ": " + problem);
    given_.push_back(name);
    pointers_.push_back(entry.get());
    entries_.push_back(std::move(entry));
  }
}

std::string TLoadedPlugins::Given() const {
  std::string list;
  for (const std::string& name : given_) list += (list.empty() ? "" : ",") + name;
  return list;
}

}  // namespace mb::cli
