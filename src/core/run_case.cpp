#include "core/run_case.h"

#include <algorithm>
#include <charconv>
#include <cmath>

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

std::string LogCharacters(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 2);
  for (const char ch : bytes) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c == 0x7F) {
      // U+2400 + c, and U+2421 for DEL: three bytes E2 90 xx.
      out += '\xE2';
      out += '\x90';
      out += static_cast<char>(c == 0x7F ? 0xA1 : 0x80 + c);
    } else if (c < 0x80) {
      out += ch;
    } else {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

std::string HitText(int32_t position) {
  return std::to_string(position);
}

std::string HitText(const TTreffer& hit) {
  return std::to_string(hit.Position) + " (Muster " + std::to_string(hit.PatternIndex) + ")";
}

std::string HitText(const TApproxTreffer& hit) {
  return std::to_string(hit.Position) + " (" + std::to_string(hit.Errors) + " Fehler)";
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

namespace mb {

void CutPatternsFromText(TRunCase& c, int32_t m, int32_t sigma) {
  auto cut = [&](std::string& pattern) {
    const std::size_t n = c.Text.size();
    if (m < 1 || n < static_cast<std::size_t>(m)) {
      CreateRandomText(m, sigma, pattern);
      return;
    }
    const uint32_t at =
        RandomGenerator().Below(static_cast<uint32_t>(n - static_cast<std::size_t>(m) + 1));
    pattern.assign(c.Text, at, static_cast<std::size_t>(m));
  };
  if (c.Patterns.empty())
    cut(c.Pattern);
  else
    for (std::string& p : c.Patterns) cut(p);
}

std::size_t ExpectedRandomHits(std::size_t n, int32_t m, int32_t exact, int32_t sigma,
                               std::size_t patterns) {
  if (n < static_cast<std::size_t>(std::max(m, 1))) return 0;
  const double per_pattern = static_cast<double>(n - static_cast<std::size_t>(std::max(m, 1)) + 1) /
                             std::pow(static_cast<double>(std::max(sigma, 2)), std::max(exact, 0));
  const double all = per_pattern * static_cast<double>(patterns);
  const double cap =
      static_cast<double>(n) * static_cast<double>(std::max<std::size_t>(patterns, 1));
  return static_cast<std::size_t>(std::min(all, cap));
}

}  // namespace mb
