#pragma once
// The subcommands of matchbench-cli. Each returns the process exit status:
// 0 success, 1 a failure while working (e.g. a save), 2 a usage error or an
// unreadable file, 3 an algorithm refused the input, 130 cancelled by Ctrl-C.

namespace mb::cli {

int RunCommand(int argc, char** argv);      // matchbench-cli run KIND [options]
int ShowCommand(int argc, char** argv);     // matchbench-cli show FILE.dpl [--csv]
int SearchCommand(int argc, char** argv);   // matchbench-cli search KIND [options]
int PluginsCommand(int argc, char** argv);  // matchbench-cli plugins [FILE.so...]

}  // namespace mb::cli
