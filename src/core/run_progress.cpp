#include "core/run_progress.h"

#include <algorithm>
#include <cstdio>

namespace mb {

void TRunProgress::CellDone(int64_t now) {
  if (++done_ == replayed_) measure_tick_ = now;  // the last cell taken from a checkpoint
}

int TRunProgress::Percent() const {
  return static_cast<int>(100 * done_ / (total_ > 0 ? total_ : 1));
}

int64_t TRunProgress::LeftMs(int64_t now) const {
  const int64_t measured = done_ - replayed_;
  if (measured <= 0 || total_ <= done_) return -1;
  return (now - measure_tick_) * (total_ - done_) / measured;
}

std::string ClockText(int64_t ms) {
  const int64_t seconds = std::max<int64_t>(ms, 0) / 1000;
  char text[32];
  if (seconds >= 3600)
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                  static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
  else
    std::snprintf(text, sizeof text, "%lld:%02lld", static_cast<long long>(seconds / 60),
                  static_cast<long long>(seconds % 60));
  return text;
}

}  // namespace mb
