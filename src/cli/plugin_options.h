#pragma once
// The --plugin option of the commands that run algorithms: loading the
// plug-ins a command line names and checking them before any time is spent.

#include <memory>
#include <string>
#include <vector>

#include "algorithms/plugin_entries.h"
#include "core/external_entry.h"
#include "core/kinds.h"
#include "core/model.h"

namespace mb::cli {

// The plug-ins of one command line, loaded and checked.
class TLoadedPlugins {
 public:
  // Loads every name (a baseline's short name or a path), refuses one of
  // another kind than `kind` and one that fails its self-check: a
  // TUsageError naming the plug-in and why, so the command exits with 2.
  // `command` starts the messages ("run", "search", ...).
  void Load(const std::vector<std::string>& names, TSearchKind kind, const char* command);

  bool Empty() const { return entries_.empty(); }
  std::size_t Size() const { return entries_.size(); }
  IExternalEntry& operator[](std::size_t i) const { return *entries_[i]; }
  // The entries as a run takes them, in command-line order.
  const std::vector<IExternalEntry*>& Entries() const { return pointers_; }
  // "memmem,std-bmh,./x.so": what the command line gave, for a run's records.
  std::string Given() const;

 private:
  std::vector<std::string> given_;
  std::vector<std::unique_ptr<TPluginEntry>> entries_;
  std::vector<IExternalEntry*> pointers_;
};

}  // namespace mb::cli
