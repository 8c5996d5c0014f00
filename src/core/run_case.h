#pragma once
// The inputs of one iteration of a benchmark run, and what distinguishes the
// three kinds inside the otherwise identical run.

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "core/kinds.h"
#include "core/random.h"
#include "core/run_host.h"
#include "core/save_name.h"
#include "core/settings.h"

namespace mb {

struct TRunCase {
  std::string Text;
  std::string Pattern;                // exact and approximate kinds
  std::vector<std::string> Patterns;  // multi-pattern kind: the pattern set
  int32_t ErrorQuote = 0;             // approximate kind: errors in percent of m
};

// "%s hat falsches Ergebnis geliefert bei m=%d, Sigma=%d" and
// "%s: %d, %s: %d", the two lines every mismatch starts with.
std::string WrongResultLine(const char* name, int32_t m, int32_t sigma);
std::string HitCountLine(const char* refName, std::size_t refCount, const char* name,
                         std::size_t count);

// Replaces every pattern of c (the pattern set, or the single pattern when
// the set is empty) by m characters copied from a position of c.Text drawn
// with the program's generator; a text shorter than m gives random patterns.
void CutPatternsFromText(TRunCase& c, int32_t m, int32_t sigma);

// Expected hits of random patterns: (n - m + 1) / sigma^e per pattern for an
// exact match of e characters.
std::size_t ExpectedRandomHits(std::size_t n, int32_t m, int32_t exact, int32_t sigma,
                               std::size_t patterns);

inline constexpr const char* kSeparatorLine = "==================";

template <class Kind>
struct TRunPolicy;

template <>
struct TRunPolicy<TSimpleKind> {
  static void Prepare(TRunCase&, const TSettings&) {}
  static void DrawPatterns(TRunCase& c, int32_t m, int32_t sigma) {
    CreateRandomText(m, sigma, c.Pattern);
  }
  static std::size_t ExpectedHits(const TRunCase& c, int32_t m, int32_t sigma) {
    return ExpectedRandomHits(c.Text.size(), m, m, sigma, 1);
  }
  static void SortHits(THitList<TSimpleKind>&) {}
  static bool Equal(const THitList<TSimpleKind>* a, const THitList<TSimpleKind>* b) {
    return CompareHitLists(a, b);
  }
  static void MoreMismatchLines(IRunHost&, const TRunCase&, const THitList<TSimpleKind>&,
                                const THitList<TSimpleKind>&) {}
  static std::string SaveName(const std::string& date, const TSettings& s) {
    return SimpleSaveName(date, s);
  }
};

template <>
struct TRunPolicy<TMultiKind> {
  static void Prepare(TRunCase& c, const TSettings& s) {
    c.Patterns.assign(static_cast<std::size_t>(std::max(s.Count, 0)), std::string());
  }
  static void DrawPatterns(TRunCase& c, int32_t m, int32_t sigma) {
    for (std::string& p : c.Patterns) CreateRandomText(m, sigma, p);
  }
  static std::size_t ExpectedHits(const TRunCase& c, int32_t m, int32_t sigma) {
    return ExpectedRandomHits(c.Text.size(), m, m, sigma, c.Patterns.size());
  }
  static void SortHits(THitList<TMultiKind>& hits) {
    std::sort(hits.begin(), hits.end(),
              [](const TTreffer& a, const TTreffer& b) { return CompareTreffer(a, b) < 0; });
  }
  static bool Equal(const THitList<TMultiKind>* a, const THitList<TMultiKind>* b) {
    return CompareMultiHitLists(a, b);
  }
  static void MoreMismatchLines(IRunHost& host, const TRunCase&, const THitList<TMultiKind>&,
                                const THitList<TMultiKind>&) {
    host.LogLine(kSeparatorLine);
  }
  static std::string SaveName(const std::string& date, const TSettings& s) {
    return MultiSaveName(date, s);
  }
};

// "%d (%d), " for each hit, all on one line.
std::string ApproxHitsLine(const THitList<TApproxKind>& hits);

template <>
struct TRunPolicy<TApproxKind> {
  static void Prepare(TRunCase& c, const TSettings& s) { c.ErrorQuote = s.ErrorQuote; }
  static void DrawPatterns(TRunCase& c, int32_t m, int32_t sigma) {
    CreateRandomText(m, sigma, c.Pattern);
  }
  // A match with k errors needs about m - k matching characters.
  static std::size_t ExpectedHits(const TRunCase& c, int32_t m, int32_t sigma) {
    return ExpectedRandomHits(c.Text.size(), m, m - m * c.ErrorQuote / 100, sigma, 1);
  }
  static void SortHits(THitList<TApproxKind>&) {}
  static bool Equal(const THitList<TApproxKind>* a, const THitList<TApproxKind>* b) {
    return CompareApproxHitLists(a, b);
  }
  static void MoreMismatchLines(IRunHost& host, const TRunCase& c,
                                const THitList<TApproxKind>& reference,
                                const THitList<TApproxKind>& hits) {
    std::string line;
    line.reserve(c.Text.size() + 4 + c.Pattern.size());
    line.append(c.Text).append(" -- ").append(c.Pattern);
    host.LogLine(line);
    host.LogLine(ApproxHitsLine(reference));
    host.LogLine(ApproxHitsLine(hits));
    host.LogLine(kSeparatorLine);
  }
  static std::string SaveName(const std::string& date, const TSettings& s) {
    return ApproxSaveName(date, s);
  }
};

}  // namespace mb
