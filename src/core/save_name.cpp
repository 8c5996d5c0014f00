#include "core/save_name.h"

#include <cstdio>

#include "core/format.h"

namespace mb {

std::string DateTextOf(const std::tm& time) {
  char buffer[128];
  const std::size_t n = std::strftime(buffer, sizeof buffer, "%x %X", &time);
  std::string text;
  for (std::size_t i = 0; i < n; ++i) {
    const char c = buffer[i];
    if (c == ':') continue;
    text += (c == '/' || c == '\\') ? '-' : c;
  }
  return text;
}

std::string CurrentDateText() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return DateTextOf(local);
}

namespace {

std::string Name(const char* format, const std::string& date, const TSettings& s, int extra,
                 bool withExtra) {
  char buffer[512];
  const std::string size = TextSizeName(s.TextSize);
  if (withExtra)
    std::snprintf(buffer, sizeof buffer, format, date.c_str(), s.MaxM, s.MaxSigma, size.c_str(),
                  extra, s.Iterations);
  else
    std::snprintf(buffer, sizeof buffer, format, date.c_str(), s.MaxM, s.MaxSigma, size.c_str(),
                  s.Iterations);
  return buffer;
}

}  // namespace

std::string SimpleSaveName(const std::string& date, const TSettings& s) {
  return Name("%s_%d_%d_%s_(%d).dpl", date, s, 0, false);
}

std::string MultiSaveName(const std::string& date, const TSettings& s) {
  return Name("Multi_%s_%d_%d_%s_%d_(%d).dpl", date, s, s.Count, true);
}

std::string ApproxSaveName(const std::string& date, const TSettings& s) {
  return Name("Approx_%s_%d_%d_%s_%d_(%d).dpl", date, s, s.ErrorQuote, true);
}

}  // namespace mb
