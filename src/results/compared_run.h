#pragma once
// A result file (.dpl or .json) read as one side of a comparison: the grid of
// means of the catalogue's entries and the run's extra entries, with the
// verdicts and samples a JSON result holds, and what the file says of the run.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/model.h"
#include "core/run_comparison.h"

namespace mb {

struct TLoadedRun {
  std::string Path;
  bool Json = false;
  bool Samples = false;  // a JSON with iteration entries (not aggregates only)
  int32_t Kind = 0;
  TSettings Settings;
  TComparedRun Run;
  std::vector<std::pair<std::string, std::string>> Context;
  std::vector<std::string> Texts;    // a run over real texts: the text of each row
  std::vector<std::string> Plugins;  // the run's plug-in entries, after the catalogue's
};

// The grid of kind in model as a compared run: the catalogue's means, then
// those of the extra entries (whose names go to plugins when given); every
// extra entry competes for a cell's winner. No verdicts, no samples.
TComparedRun ComparedGrid(const TModel& model, int32_t kind,
                          std::vector<std::string>* plugins = nullptr);

// Reads path as a .json (by the extension) or .dpl result into r; "" or the
// message (a .dpl's prefixed with the path).
std::string LoadComparedRun(const std::string& path, TLoadedRun& r);

}  // namespace mb
