// matchbench-cli plugins [FILE.so...]: the baselines installed with the
// program, or what plug-in files declare.

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "algorithms/plugin_entries.h"
#include "cli/args.h"
#include "cli/commands.h"

namespace mb::cli {

const char* const kPluginsHelp =
    "usage: matchbench-cli plugins [FILE.so...] [--check]\n"
    "\n"
    "Without files, lists the baselines installed with the program: search\n"
    "algorithms of libraries, built as plug-ins in the folder 'plugins' beside\n"
    "it, that a run can measure beside the catalogue by their short names.\n"
    "With files, loads each plug-in and prints the name, kind and ABI it\n"
    "declares, or why it cannot be used. A plug-in file is always given as a\n"
    "path (e.g. ./mine.so); a short name stands only for a baseline.\n"
    "\n"
    "options:\n"
    "  --check      also compare each plug-in's hits with the naive search of\n"
    "               its kind on small texts, as a run does before using it\n"
    "\n"
    "Exit status: 0 every plug-in can be used; 2 a usage error, a file that\n"
    "is no usable plug-in, or a plug-in that fails its check.\n";

namespace {

void ListBaselines() {
  std::printf("baselines (a run takes them by name; other plug-ins by path, e.g. ./mine.so):\n");
  for (const TBaseline& b : Baselines()) {
    std::printf("  %-11s %-7s %-10s %s\n", b.Name.c_str(), KindWord(b.Kind),
                b.Missing.empty() ? "installed" : "missing", b.Description.c_str());
    if (!b.Missing.empty()) std::printf("  %-11s %s\n", "", b.Missing.c_str());
  }
}

}  // namespace

int PluginsCommand(int argc, char** argv) {
  TArgs args(argc, argv, 2);
  std::vector<std::string> files;
  bool check = false;
  while (!args.Empty()) {
    if (!args.PeekIsOption()) {
      files.push_back(args.Positional("plug-in file"));
      continue;
    }
    const std::string opt = args.NextOption();
    if (opt == "--help") {
      std::fputs(kPluginsHelp, stdout);
      return 0;
    } else if (opt == "--check") {
      check = true;
    } else {
      throw TUsageError("plugins: unknown option " + opt);
    }
  }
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
