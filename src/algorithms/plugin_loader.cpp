// Loading plug-ins: the library opened and its declaration checked, and the
// plug-ins of one program start checked against the run and each other.

#include <memory>
#include <string>
#include <utility>

#include "algorithms/kind_registry.h"
#include "algorithms/plugin_baselines.h"
#include "algorithms/plugin_entries.h"
#include "core/model.h"

namespace mb {

std::string LoadPlugin(const std::string& nameOrPath, std::unique_ptr<TPluginEntry>& out) {
  out.reset();
  if (nameOrPath.empty()) return "no plug-in given";
  std::string path = nameOrPath;
  if (nameOrPath.find('/') == std::string::npos) {
    const std::string problem = BaselinePath(nameOrPath, path);
    if (!problem.empty()) return problem;
  }

  auto library = std::make_shared<TSharedLibrary>();
  const std::string error = library->Open(path);
  if (!error.empty()) return "cannot load the plug-in " + path + ": " + error;
  std::string symbolError;
  void* symbol = library->Symbol("mb_plugin_entry", &symbolError);
  if (symbol == nullptr)
    return path + " is not a plug-in: it exports no mb_plugin_entry (" + symbolError + ")";
  using TEntryFunction = const mb_plugin* (*)();
  const mb_plugin* plugin = reinterpret_cast<TEntryFunction>(symbol)();
  if (plugin == nullptr)
    return "the plug-in " + path + " describes nothing: mb_plugin_entry returned NULL";
  if (plugin->abi != MB_PLUGIN_ABI)
    return "the plug-in " + path + " declares ABI " + std::to_string(plugin->abi) +
           ", this program speaks " + std::to_string(MB_PLUGIN_ABI);
  if (plugin->kind < 0 || plugin->kind > 2)
    return "the plug-in " + path + " declares kind " + std::to_string(plugin->kind) +
           "; a kind is 0 (exact), 1 (multi-pattern) or 2 (approximate)";
  if (plugin->name == nullptr) return "the plug-in " + path + " declares no name (NULL)";
  if (plugin->name[0] == '\0') return "the plug-in " + path + " declares an empty name";
  if (plugin->search == nullptr)
    return "the plug-in " + path + " declares no search function (NULL)";
  out = std::make_unique<TPluginEntry>(std::move(library), plugin, path);
  return "";
}

std::string CheckPluginKind(const TPluginEntry& entry, TSearchKind runKind) {
  if (entry.Kind() == runKind) return "";
  return "the plug-in " + entry.Name() + " searches " + KindWord(entry.Kind()) + ", not " +
         KindWord(runKind) + " as this run does";
}

std::string LoadCheckedPlugins(const std::vector<std::string>& names,
                               std::optional<TSearchKind> kind,
                               std::vector<std::unique_ptr<TPluginEntry>>& out) {
  out.clear();
  if (names.size() > kMaxExtraEntries)
    return "at most " + std::to_string(kMaxExtraEntries) + " plug-ins, not " +
           std::to_string(names.size());
  for (const std::string& name : names) {
    std::unique_ptr<TPluginEntry> entry;
    std::string problem = LoadPlugin(name, entry);
    if (problem.empty() && kind) problem = CheckPluginKind(*entry, *kind);
    if (problem.empty()) {
      for (const char* catalogue : CatalogueOf(entry->Kind()).Names)
        if (entry->Name() == catalogue)
          problem = "the plug-in's name '" + entry->Name() + "' is a catalogue entry's";
      for (const auto& known : out)
        if (known->Name() == entry->Name())
          problem = "two plug-ins are named '" + entry->Name() + "'";
    }
    if (problem.empty()) problem = SelfCheckPlugin(*entry);
    if (!problem.empty()) {
      out.clear();
      return "--plugin " + name + ": " + problem;
    }
    out.push_back(std::move(entry));
  }
  return "";
}

}  // namespace mb
