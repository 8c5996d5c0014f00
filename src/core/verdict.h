#pragma once
// The verdict of a grid cell: is its best algorithm faster than every other
// one with confidence, or is the cell a tie?
//
// The rule compares the cell's best algorithm W (the one the map shows, by the
// mean) with every other algorithm A that ran, on paired samples: in each
// iteration both searched the same text for the same pattern(s) within a few
// milliseconds of each other, so the ratio t_A / t_W of one iteration is free
// of the text's and the machine's slow drifts. W beats A when the sign test
// on these ratios says so (one-sided):
// - at kVerdictAlpha alone: with 5 iterations W won all 5, with 10 at least
//   9, with 20 at least 15; or
// - at kLooseAlpha when the median ratio also shows W ahead by at least
//   kLooseMargin and by at least the ratios' own spread (their MAD): with 5
//   iterations 4 wins and a median lead of 5 % or more. This clause lets a
//   clear lead survive one disturbed iteration; its margin keeps noise-sized
//   differences out, also on a noisy machine.
// - and, in either case, only when the median ratio shows W ahead by at
//   least the lead margin (kDecisionLead): a lead smaller than what moves
//   between two processes of the same run (measured: docs/verdicts.md) would
//   be reproduced by this process and reversed by the next, so it is not a
//   decision however certain it is here.
// - decided: W beats every other A;
// - equal: not decided, but every A that W does not beat has the distribution-
//   free 90 % confidence interval of its median ratio inside
//   [1 / (1 + margin), 1 + margin], margin the larger of the equal margin and
//   the lead margin: the two are the same speed for practical purposes
//   (needs at least 5 paired samples);
// - tie: otherwise; the algorithms W does not beat are tied with it.
// One outlier cannot decide a cell: it moves one ratio, and the sign test
// counts it as one iteration.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace mb {

enum class TVerdict : uint8_t { Undetermined = 0, Decided = 1, Tie = 2, Equal = 3 };

// "undetermined", "decided", "tie", "equal".
const char* VerdictName(TVerdict verdict);
// The verdict of a name VerdictName gives; Undetermined for anything else.
TVerdict VerdictFromName(const std::string& name);

inline constexpr double kVerdictAlpha = 0.05;
inline constexpr double kLooseAlpha = 0.20;
inline constexpr double kLooseMargin = 0.05;
inline constexpr double kEqualMargin = 0.02;
inline constexpr double kEqualCoverage = 0.90;
// The lead a decision needs: larger than what the ratio of a cell's
// runner-up to its winner moves between two guarded processes in most cells
// (median 0.9 %; docs/verdicts.md says how measured). With the sign test it
// keeps opposite decisions between processes below 1 % of the cells both
// decide; larger margins measured no fewer, and decided fewer cells.
inline constexpr double kDecisionLead = 0.02;

struct TVerdictRule {
  double Alpha = kVerdictAlpha;
  double LooseAlpha = kLooseAlpha;
  double LooseMargin = kLooseMargin;
  double Margin = kEqualMargin;  // of "equal"
  double Lead = kDecisionLead;   // 0: any significant lead decides
  // Sequential correction: a cell measured again and again is tested anew at
  // every look, and each look is another chance of a false decision. With
  // FirstLook > 0, a comparison of n > FirstLook paired samples is tested at
  // both alphas times (FirstLook / n)^2 (0: no correction).
  int FirstLook = 0;
};

struct TCellVerdict {
  TVerdict Verdict = TVerdict::Undetermined;
  int Best = -1;              // the algorithm the verdict is about
  std::vector<int> TiedWith;  // algorithms not told apart from Best, in catalogue order
};

// Samples of one cell: rows of `algorithms` times each (nanoseconds, 0 = did
// not run), one row per iteration. best is the cell's best algorithm (by the
// mean, as the map shows it); enabled says who competes. A cell in which no
// enabled algorithm ran is Undetermined; one in which only best ran is Decided.
TCellVerdict DecideCell(std::span<const int64_t> rows, std::size_t algorithms, int best,
                        std::span<const bool> enabled, const TVerdictRule& rule = {});

}  // namespace mb
