#pragma once
// A run host for tests: records cells, log lines, warnings, notices and
// saves; cancels after a given number of cells. And a pinned run clock.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/run_host.h"
#include "platform/clock.h"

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

// Pins TickCount() while it lives: the first reading is `start`, every later
// one `end`, so a run made meanwhile lasts end - start milliseconds.
class PinnedTicks {
 public:
  PinnedTicks(int64_t start, int64_t end) {
    start_ = start;
    end_ = end;
    reads_ = 0;
    scope_.emplace(&Read);
  }
  int64_t Reads() const { return reads_; }

 private:
  static int64_t Read() { return reads_++ == 0 ? start_ : end_; }

  inline static int64_t start_ = 0, end_ = 0, reads_ = 0;
  std::optional<TScopedTickSource> scope_;
};

}  // namespace mb
