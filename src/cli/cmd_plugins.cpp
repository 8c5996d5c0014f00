// matchbench-cli plugins [FILE.so...]: the baselines installed with the
// program, or what plug-in files declare.

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "algorithms/plugin_entries.h"
#include "cli/commands.h"
#include "cli/option_table.h"

namespace mb::cli {

namespace {

void ListBaselines() {
  std::printf("baselines (a run takes them by name; other plug-ins by path, e.g. ./mine.so):\n");
  for (const TBaseline& b : Baselines()) {
    std::printf("  %-11s %-7s %-10s %s\n", b.Name.c_str(), KindWord(b.Kind),
                b.Missing.empty() ? "installed" : "missing", b.Description.c_str());
    if (!b.Missing.empty()) std::printf("  %-11s %s\n", "", b.Missing.c_str());
  }
}

constexpr const char* kPluginsAbout =
    "Without files, lists the baselines installed with the program: search algorithms of "
    "libraries, built as plug-ins in the folder 'plugins' beside it, that a run can measure "
    "beside the catalogue by their short names. With files, loads each plug-in and prints the "
    "name, kind and ABI it declares, or why it cannot be used. A plug-in file is always given as "
    "a path (e.g. ./mine.so); a short name stands only for a baseline.";
constexpr const char* kPluginsFooter =
    "Exit status: 0 every plug-in can be used; 2 a usage error, a file that is no usable "
    "plug-in, or a plug-in that fails its check.";

}  // namespace

int PluginsCommand(int argc, char** argv) {
  std::vector<std::string> files;
  bool check = false;
  TOptionTable table("plugins", "matchbench-cli plugins [FILE.so...] [options]", kPluginsAbout);
  table.Positionals("FILE", "plug-in files, each given as a path", files);
  table.Flag("--check",
             "also compare each plug-in's hits with the naive search of its kind on small texts, "
             "as a run does before using it",
             check);
  table.Footer(kPluginsFooter);
  if (!table.Parse(argc, argv, 2)) return 0;
  if (files.empty()) {
    if (check) throw TUsageError("plugins: --check needs plug-in files");
    ListBaselines();
    return 0;
  }

  std::string refusals;
  for (const std::string& file : files) {
    std::unique_ptr<TPluginEntry> entry;
    std::string error = LoadPlugin(file, entry);
    if (error.empty()) {
      std::printf("%s: \"%s\", %s, ABI %d\n", entry->Path().c_str(), entry->Name().c_str(),
                  KindWord(entry->Kind()), entry->Abi());
      if (check) {
        error = SelfCheckPlugin(*entry);
        if (error.empty()) std::printf("  self-check passed\n");
      }
    }
    if (!error.empty()) refusals += (refusals.empty() ? "plugins: " : "\nplugins: ") + error;
    std::fflush(stdout);
  }
  if (!refusals.empty()) throw TUsageError(refusals);
  return 0;
}

}  // namespace mb::cli
