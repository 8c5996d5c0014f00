#pragma once
// The host of a detail measurement started from the detail window: the chart
// redrawn in the window, pending events processed at the loop's pumping
// points, "lange Messung" read from its check box, boxes for warnings and errors.

#include "core/detail_measurement.h"

namespace mb::ui {

class TDetailForm;

class TGuiDetailHost : public IDetailHost {
 public:
  explicit TGuiDetailHost(TDetailForm& form) : form_(form) {}

  void ChartChanged() override;
  bool ProcessEvents() override;
  bool LongMeasurement() override;
  void Warning(std::string_view text) override;
  void Error(std::string_view message) override;

 private:
  TDetailForm& form_;
};

}  // namespace mb::ui
