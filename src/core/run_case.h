#pragma once
// The inputs of one iteration of a benchmark run, and what distinguishes the
// three kinds inside the otherwise identical run.

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>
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
  // Copies of Text and Pattern a run placed in memory for this iteration
  // (core/placement.h); empty where nothing was placed.
  std::string_view PlacedText, PlacedPattern;

  // The bytes a search reads: the placed copies where there are some.
  std::string_view SearchText() const { return PlacedText.data() ? PlacedText : Text; }
  std::string_view SearchPattern() const {
    return PlacedPattern.data() ? PlacedPattern : std::string_view(Pattern);
  }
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

// The text's bytes as log characters: each byte one character of the same
// code (Latin-1), written as UTF-8 like every other log line; the control
// codes 0..31 and 127 show as their control pictures, so that a text holding
// them stays on its one line and sends nothing to a terminal.
std::string LogCharacters(std::string_view bytes);

// One hit as the extra mismatch line names it: "17" (exact), "17 (Muster 1)"
// (multi-pattern), "17 (2 Fehler)" (approximate).
std::string HitText(int32_t position);
std::string HitText(const TTreffer& hit);
std::string HitText(const TApproxTreffer& hit);

// The line after a mismatch's lines that names the first hit where the two
// lists differ: "Erster Unterschied bei Treffer Nr. %d -- %s: %s, %s: %s",
// the hit's 1-based number, then each list's name and its hit there, or
// "fehlt" where that list has ended. "" when the lists are equal.
template <class List>
std::string FirstDifferenceLine(const char* refName, const List& reference, const char* name,
                                const List& hits) {
  const std::size_t common = std::min(reference.size(), hits.size());
  std::size_t at = 0;
  while (at < common && reference[at] == hits[at]) ++at;
  if (at == reference.size() && at == hits.size()) return "";
  const auto shown = [at](const List& list) {
    return at < list.size() ? HitText(list[at]) : std::string("fehlt");
  };
  return "Erster Unterschied bei Treffer Nr. " + std::to_string(at + 1) + " -- " + refName + ": " +
         shown(reference) + ", " + name + ": " + shown(hits);
}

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
    host.LogLine(LogCharacters(c.Text) + " -- " + LogCharacters(c.Pattern));
    host.LogLine(ApproxHitsLine(reference));
    host.LogLine(ApproxHitsLine(hits));
    host.LogLine(kSeparatorLine);
  }
  static std::string SaveName(const std::string& date, const TSettings& s) {
    return ApproxSaveName(date, s);
  }
};

}  // namespace mb
