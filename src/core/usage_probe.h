#pragma once
// Counts minor page faults and context switches of every timed call (from
// getrusage, read outside the timed span), per cell and over the run, to show
// whether a timed span pays for more than the algorithm's own work.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/run_records.h"
#include "platform/machine.h"

namespace mb {

class TUsageProbe : public ICallProbe {
 public:
  // line receives one line per cell and, from Summary, one per algorithm.
  TUsageProbe(std::vector<std::string> names, std::function<void(const std::string&)> line);

  void Before() override;
  void After(int32_t m, int32_t sigma, int algorithm) override;
  void CellDone(int32_t m, int32_t sigma) override;
  // The per-algorithm totals of the run so far.
  void Summary() const;

  struct TCounts {
    int64_t Calls = 0, MinorFaults = 0, ContextSwitches = 0;
  };
  const std::vector<TCounts>& Totals() const { return total_; }

 private:
  std::vector<std::string> names_;
  std::function<void(const std::string&)> line_;
  TThreadUsage before_;
  std::vector<TCounts> cell_, total_;
};

}  // namespace mb
