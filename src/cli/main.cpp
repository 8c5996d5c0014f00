// matchbench-cli: the benchmark runs, result files and single searches
// without windows, for servers, scripts and reproducible experiments.

#include <QString>
#include <QtGlobal>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <exception>

#include "cli/commands.h"
#include "cli/compare_command.h"
#include "cli/detail_commands.h"
#include "cli/merge_command.h"
#include "cli/option_table.h"

namespace {

const char* const kHelp =
    "usage: matchbench-cli COMMAND [options]\n"
    "\n"
    "commands:\n"
    "  run KIND       a benchmark run (KIND: exact, multi, approx) over the grid\n"
    "                 of alphabet sizes and pattern lengths; prints the log and\n"
    "                 saves a result file\n"
    "  detail KIND    measurement cycles along one axis (m or sigma); saves a\n"
    "                 detail file\n"
    "  show FILE      what a result file (.dpl, .json) or detail file (.det) holds\n"
    "  search KIND    one catalogue entry on a text file and pattern files\n"
    "  compare A B    what changed between two result files: ratios B/A, rank\n"
    "                 tests, changed winners, a diff map\n"
    "  merge PART...  the parts of a grid (run --part K/N) joined into one result\n"
    "  plugins [FILE] the library baselines, or what plug-in files declare\n"
    "\n"
    "'matchbench-cli COMMAND --help' describes the options of a command.\n";

// The pictures' text is drawn by the window toolkit on its offscreen
// platform. What the toolkit reports of its surroundings (a desktop session's
// runtime folder not set, fonts, platform plugins) is no concern of the
// command line's user and would mix with its output; only a fatal message,
// after which the toolkit ends the program, is shown.
void DropToolkitMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type == QtFatalMsg) std::fprintf(stderr, "matchbench-cli: %s\n", qPrintable(message));
}

}  // namespace

int main(int argc, char** argv) {
  qInstallMessageHandler(DropToolkitMessages);
  // Dates in automatic file names follow the user's locale.
  std::setlocale(LC_TIME, "");
  if (argc < 2 || std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
    std::fputs(kHelp, argc < 2 ? stderr : stdout);
    return argc < 2 ? 2 : 0;
  }
  try {
    const char* command = argv[1];
    if (std::strcmp(command, "run") == 0) return mb::cli::RunCommand(argc, argv);
    if (std::strcmp(command, "show") == 0) return mb::cli::ShowCommand(argc, argv);
    if (std::strcmp(command, "search") == 0) return mb::cli::SearchCommand(argc, argv);
    if (std::strcmp(command, "detail") == 0) return mb::cli::DetailCommand(argc, argv);
    if (std::strcmp(command, "compare") == 0) return mb::cli::CompareCommand(argc, argv);
    if (std::strcmp(command, "merge") == 0) return mb::cli::MergeCommand(argc, argv);
    if (std::strcmp(command, "plugins") == 0) return mb::cli::PluginsCommand(argc, argv);
    throw mb::cli::TUsageError(std::string("unknown command '") + command + "'");
  } catch (const mb::cli::TUsageError& e) {
    std::fprintf(stderr, "matchbench-cli: %s\n(see matchbench-cli --help)\n", e.what());
    return 2;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "matchbench-cli: %s\n", e.what());
    return 1;
  }
}
