#include "core/usage_probe.h"

#include <cstdio>

namespace mb {

TUsageProbe::TUsageProbe(std::vector<std::string> names,
                         std::function<void(const std::string&)> line)
    : names_(std::move(names)),
      line_(std::move(line)),
      cell_(names_.size()),
      total_(names_.size()) {}

void TUsageProbe::Before() {
  before_ = ThreadUsage();
}

void TUsageProbe::After(int32_t, int32_t, int algorithm) {
  const TThreadUsage after = ThreadUsage();
  if (algorithm < 0 || static_cast<std::size_t>(algorithm) >= cell_.size()) return;
  TCounts& c = cell_[static_cast<std::size_t>(algorithm)];
  ++c.Calls;
  c.MinorFaults += after.MinorFaults - before_.MinorFaults;
  c.ContextSwitches += after.ContextSwitches - before_.ContextSwitches;
}

namespace {

std::string CountsText(const std::string& name, const TUsageProbe::TCounts& c) {
  char buffer[256];
  std::snprintf(buffer, sizeof buffer, "%s %.2f faults, %.2f switches", name.c_str(),
                static_cast<double>(c.MinorFaults) / static_cast<double>(c.Calls),
                static_cast<double>(c.ContextSwitches) / static_cast<double>(c.Calls));
  return buffer;
}

}  // namespace

void TUsageProbe::CellDone(int32_t m, int32_t sigma) {
  std::string text =
      "diagnose m=" + std::to_string(m) + " sigma=" + std::to_string(sigma) + " (per call):";
  for (std::size_t i = 0; i < cell_.size(); ++i) {
    TCounts& c = cell_[i];
    if (c.Calls == 0) continue;
    text += (text.back() == ':' ? " " : "; ") + CountsText(names_[i], c);
    total_[i].Calls += c.Calls;
    total_[i].MinorFaults += c.MinorFaults;
    total_[i].ContextSwitches += c.ContextSwitches;
    c = {};
  }
  line_(text);
}

void TUsageProbe::Summary() const {
  for (std::size_t i = 0; i < total_.size(); ++i)
    if (total_[i].Calls > 0)
      line_("diagnose total (per call): " + CountsText(names_[i], total_[i]) + " in " +
            std::to_string(total_[i].Calls) + " calls");
}

}  // namespace mb
