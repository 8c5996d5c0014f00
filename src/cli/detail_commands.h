#pragma once
// The detail measurement on the command line: "detail KIND" measures one axis
// of a search kind for a number of cycles and saves the detail file; "show
// FILE.det" prints what a detail file holds or draws its chart. Exit statuses
// as for the other commands (commands.h).

#include <string>

namespace mb::cli {

// matchbench-cli detail KIND [options]
int DetailCommand(int argc, char** argv);

// matchbench-cli show FILE.det [--csv] [--chart FILE]: the settings and the
// median of every point and algorithm as a table, or as CSV with csv; with a
// chart path only the chart is drawn into that file (PNG for ".png", else BMP).
int ShowDetailFile(const std::string& path, bool csv, const std::string& chartPath);

}  // namespace mb::cli
