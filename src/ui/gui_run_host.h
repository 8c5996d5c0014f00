#pragma once
// The run host of the main window: cells painted and shown at once (again
// when adaptive repetition measures them again) and counted in the status
// line, pending events processed between cells, log lines (and the first
// differing hit of a mismatch) into the page's memo, boxes for warnings and
// errors, the page's three options, and the automatic save.

#include "core/run_host.h"

namespace mb::ui {

class TForm1;

class TGuiRunHost : public IRunHost {
 public:
  TGuiRunHost(TForm1& form, int32_t kind) : form_(form), kind_(kind) {}

  void CellFinished(int32_t m, int32_t sigma, int best) override;
  void CellUpdated(int32_t m, int32_t sigma, int best) override;
  void Status(std::string_view text) override;
  bool ProcessEvents() override;
  void LogLine(std::string_view line) override;
  void MismatchNote(std::string_view line) override;
  void Warning(std::string_view text) override;
  void Error(std::string_view message) override;
  bool RealTime() override;
  bool AutoSave() override;
  bool CheckHits() override;
  void Save(const std::string& fileName) override;

 private:
  TForm1& form_;
  int32_t kind_;
};

}  // namespace mb::ui
