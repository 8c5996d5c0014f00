#pragma once
// The run host of the command line: log lines to stdout, warnings to stderr,
// a progress line on a terminal, Ctrl-C as "Abbruch", and the result file saved
// at the end.

#include <csignal>
#include <string>
#include <vector>

#include "core/model.h"
#include "core/run_host.h"
#include "core/run_progress.h"

namespace mb::cli {

class TCliHost : public IRunHost {
 public:
  TCliHost(TModel& model, int kind, bool realTime, bool checkHits, std::string outPath);
  ~TCliHost() override;

  void CellFinished(int32_t m, int32_t sigma, int best) override;
  bool ProcessEvents() override;
  void LogLine(std::string_view line) override;
  void Warning(std::string_view text) override;
  void Error(std::string_view message) override;
  bool RealTime() override { return real_time_; }
  bool AutoSave() override { return true; }
  bool CheckHits() override { return check_hits_; }
  bool MeasureCell(int32_t m, int32_t sigma) override;
  void Notice(std::string_view line) override;
  void Status(std::string_view text) override;
  // A diagnostic line to stderr (--diagnose).
  void Diagnostic(std::string_view line);
  void Save(const std::string& fileName) override;

  // Measures only cell (m, sigma) of the grid.
  void OnlyCell(int32_t m, int32_t sigma);
  // A run over real texts: the progress line names row key 2 + i by
  // names[i], and the run writes no result file (it cannot say which text a
  // row was).
  void TextRows(std::vector<std::string> names);
  // Writes the result file only where the out path given says, never under
  // the automatic name (the parts of a grid would overwrite each other's).
  void NoDefaultSave() { save_default_ = false; }
  // The number of cells the run measures, for the progress line.
  void CellsToMeasure(int64_t cells) { count_.SetTotal(cells); }
  // The first `cells` cells come from a checkpoint: the time left is
  // estimated from the cells measured after them.
  void ReplayedCells(int64_t cells) { count_.SetReplayed(cells); }

  bool Interrupted() const;
  bool Finished() const { return finished_; }
  // "" or the message of a failed save.
  const std::string& SaveError() const { return save_error_; }
  const std::string& SavedPath() const { return saved_path_; }

 private:
  void ClearProgress();

  TModel& model_;
  int kind_;
  bool real_time_;
  bool check_hits_;
  std::string out_path_;
  bool progress_;
  bool progress_shown_ = false;
  TRunProgress count_;  // cells done of all, and the time left
  int32_t only_m_ = 0;
  int32_t only_sigma_ = 0;
  bool finished_ = false;
  bool save_default_ = true;
  std::vector<std::string> row_names_;
  std::string save_error_;
  std::string saved_path_;
};

}  // namespace mb::cli
