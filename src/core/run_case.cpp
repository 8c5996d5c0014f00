#include "core/run_case.h"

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
  char buffer[32];
  for (const TApproxTreffer& h : hits) {
    std::snprintf(buffer, sizeof buffer, "%d (%d), ", h.Position, h.Errors);
    line += buffer;
  }
  return line;
}

}  // namespace mb
