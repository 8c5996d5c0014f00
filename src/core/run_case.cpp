#include "core/run_case.h"

#include <charconv>

namespace mb {

std::string WrongResultLine(const char* name, int32_t m, int32_t sigma) {
  char buffer[256];
  std::snprintf(buffer, sizeof buffer, "%s hat falsches Ergebnis geliefert bei m=%d, Sigma=%d",
                name, m, sigma);
  return buffer;
}

std::string HitCountLine(const char* refName, std::size_t refCount, const char* name,
                         std::size_t count) {
  char buffer[256];
  std::snprintf(buffer, sizeof buffer, "%s: %d, %s: %d", refName, static_cast<int>(refCount), name,
                static_cast<int>(count));
  return buffer;
}

std::string ApproxHitsLine(const THitList<TApproxKind>& hits) {
  std::string line;
  line.reserve(hits.size() * 12);
  char number[16];
  for (const TApproxTreffer& h : hits) {
    line.append(number, std::to_chars(number, number + sizeof number, h.Position).ptr);
    line += " (";
    line.append(number, std::to_chars(number, number + sizeof number, h.Errors).ptr);
    line += "), ";
  }
  return line;
}

}  // namespace mb
