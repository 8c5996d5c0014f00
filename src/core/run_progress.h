#pragma once
// How far a run has come: cells done of all, the time since it began and the
// time left, estimated from the cells measured so far. The command line's
// progress line and the window's status line both show it.

#include <cstdint>
#include <string>

namespace mb {

class TRunProgress {
 public:
  // A run of total cells that began at startTick (TickCount()).
  TRunProgress(int64_t total, int64_t startTick)
      : total_(total), start_tick_(startTick), measure_tick_(startTick) {}

  void SetTotal(int64_t total) { total_ = total; }
  // The first `cells` cells come from a checkpoint: the time left is
  // estimated from the cells measured after them.
  void SetReplayed(int64_t cells) { replayed_ = cells; }
  // One more cell is done at tick now.
  void CellDone(int64_t now);

  int64_t Done() const { return done_; }
  int64_t Total() const { return total_; }
  // Done of all in whole percent, rounded down.
  int Percent() const;
  int64_t ElapsedMs(int64_t now) const { return now - start_tick_; }
  // The measured cells' mean cost times the cells to come; -1 while no cell
  // has been measured and once none is left.
  int64_t LeftMs(int64_t now) const;

 private:
  int64_t total_;
  int64_t done_ = 0;
  int64_t replayed_ = 0;
  int64_t start_tick_;    // when the run began
  int64_t measure_tick_;  // when the first measured cell began
};

// A duration as "h:mm:ss", or "m:ss" under an hour; negative counts as zero.
std::string ClockText(int64_t ms);

}  // namespace mb
