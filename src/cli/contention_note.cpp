#include "cli/contention_note.h"

#include <cstdio>

namespace mb {

std::string TContentionNote::Line() const {
  const TContentionTally& t = tally_;
  if (!t.Enabled || t.Calls <= 0 || t.Contended * 20 <= t.Calls) return "";
  char line[320];
  std::snprintf(
      line, sizeof line,
      "Another program shared the processor core during %lld of %lld timed calls (%.0f %%): "
      "their times, and the verdicts that rest on them, may not hold in another run "
      "(contention_guard in --json)",
      static_cast<long long>(t.Contended), static_cast<long long>(t.Calls),
      100.0 * static_cast<double>(t.Contended) / static_cast<double>(t.Calls));
  return line;
}

}  // namespace mb
