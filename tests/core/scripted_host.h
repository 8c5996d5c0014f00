#pragma once
// A run host for tests: records cells, log lines, warnings, notices and
// saves; cancels after a given number of cells.

#include <string>
#include <string_view>
#include <vector>

#include "core/run_host.h"

namespace mb {

class ScriptedHost : public IRunHost {
 public:
  void CellFinished(int32_t m, int32_t sigma, int best) override {
    cells.push_back({m, sigma, best});
  }
  bool ProcessEvents() override {
    return cancel_after < 0 || static_cast<int>(cells.size()) < cancel_after;
  }
  void LogLine(std::string_view line) override { log.emplace_back(line); }
  void Warning(std::string_view text) override { warnings.emplace_back(text); }
  void Error(std::string_view text) override { errors.emplace_back(text); }
  bool RealTime() override { return false; }
  bool AutoSave() override { return auto_save; }
  bool CheckHits() override { return check_hits; }
  void Save(const std::string& name) override { saved.push_back(name); }
  void Notice(std::string_view line) override { notices.emplace_back(line); }
  void CellUpdated(int32_t m, int32_t sigma, int best) override {
    updated.push_back({m, sigma, best});
  }

  struct Cell {
    int32_t m, sigma;
    int best;
  };
  std::vector<Cell> cells, updated;
  std::vector<std::string> log, warnings, errors, saved, notices;
  int cancel_after = -1;
  bool auto_save = true;
  bool check_hits = true;
};

}  // namespace mb
