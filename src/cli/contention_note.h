#pragma once
// After a run: a line for the terminal when the contention guard had to keep
// many calls measured while another program shared the processor core.

#include <string>

#include "core/run_records.h"

namespace mb {

class TContentionNote : public IRunSink {
 public:
  void Batch(const TCellBatch& batch) override { (void)batch; }
  void Contention(const TContentionTally& tally) override { tally_ = tally; }
  // "" where at most one call in twenty was kept on a shared core.
  std::string Line() const;

 private:
  TContentionTally tally_;
};

}  // namespace mb
