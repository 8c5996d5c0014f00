// Statistics over samples and the verdict rule, on constructed sample sets.

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "core/sample_stats.h"
#include "core/verdict.h"

namespace mb {
namespace {

TEST(SampleStats, SummaryOfSmallAndDegenerateSamples) {
  struct Case {
    std::vector<double> values;
    double median, mad, mean, stddev;
  };
  const Case cases[] = {
      {{}, 0, 0, 0, 0},
      {{7}, 7, 0, 7, 0},
      {{4, 1, 3, 2}, 2.5, kMadNormalScale * 1.0, 2.5, std::sqrt(5.0 / 3)},
      {{5, 5, 5, 5, 100}, 5, 0, 24, std::sqrt(4 * 19.0 * 19 / 4 + 76.0 * 76 / 4)},
  };
  for (const Case& c : cases) {
    const TSampleSummary s = Summarize(c.values);
    EXPECT_EQ(s.Count, static_cast<int64_t>(c.values.size()));
    EXPECT_DOUBLE_EQ(s.Median, c.median);
    EXPECT_DOUBLE_EQ(s.Mad, c.mad);
    EXPECT_DOUBLE_EQ(s.Mean, c.mean);
    EXPECT_NEAR(s.StdDev, c.stddev, 1e-9);
  }
}

TEST(SampleStats, SignTestAndMedianInterval) {
  EXPECT_DOUBLE_EQ(SignTestTail(5, 5), 1.0 / 32);
  EXPECT_DOUBLE_EQ(SignTestTail(5, 4), 6.0 / 32);
  EXPECT_DOUBLE_EQ(SignTestTail(5, 0), 1.0);
  EXPECT_NEAR(SignTestTail(20, 15), 0.0207, 1e-4);
  EXPECT_NEAR(SignTestTail(2000, 1000), 0.5089, 1e-3);  // no overflow for large n
  // [min, max] of 5 values covers the median with 1 - 2/32 = 93.75 %; of 4 only 87.5 %.
  EXPECT_EQ(MedianIntervalRank(5, 0.90), 1);
  EXPECT_EQ(MedianIntervalRank(4, 0.90), 0);
  EXPECT_EQ(MedianIntervalRank(20, 0.90), 6);
}

// Rows of three algorithms; algorithm 1 disabled where noted.
struct VerdictCase {
  const char* what;
  std::vector<int64_t> rows;  // 3 per iteration
  int best;
  TVerdict verdict;
  std::vector<int> tied;
};

TEST(Verdict, ConstructedSampleSets) {
  const VerdictCase cases[] = {
      {"clear winner",
       {100, 150, 300, 101, 149, 310, 99, 152, 290, 100, 151, 305, 102, 148, 300},
       0,
       TVerdict::Decided,
       {}},
      {"exact tie",
       {100, 100, 300, 100, 100, 300, 100, 100, 300, 100, 100, 300, 100, 100, 300},
       0,
       TVerdict::Equal,
       {1}},
      {"noise-sized difference",
       {100, 103, 300, 104, 100, 300, 100, 106, 300, 105, 100, 300, 100, 104, 300},
       0,
       TVerdict::Tie,
       {1}},
      // Algorithm 1 is the fastest in every iteration but one, where it took
      // 30 times as long; by the mean algorithm 0 is best. The outlier must
      // not make 0 the decided winner.
      {"one outlier",
       {100, 90, 300, 100, 3000, 300, 100, 91, 300, 100, 89, 300, 100, 90, 300},
       0,
       TVerdict::Tie,
       {1}},
      // Four clear wins of 20 % and one lost iteration: a lead that survives
      // one disturbed iteration.
      {"lead with one disturbed iteration",
       {100, 120, 300, 100, 121, 300, 130, 119, 300, 100, 122, 300, 100, 120, 300},
       0,
       TVerdict::Decided,
       {}},
      {"four wins but only 2 % ahead",
       {100, 102, 300, 100, 102, 300, 105, 102, 300, 100, 102, 300, 100, 102, 300},
       0,
       TVerdict::Tie,
       {1}},
      {"one sample cannot decide", {100, 200, 300}, 0, TVerdict::Tie, {1, 2}},
      {"nothing ran", {0, 0, 0, 0, 0, 0}, 0, TVerdict::Undetermined, {}},
      {"only the best ran", {100, 0, 0, 120, 0, 0}, 0, TVerdict::Decided, {}},
  };
  const bool enabled[3] = {true, true, true};
  TVerdictRule within_process;  // any significant lead decides
  within_process.Lead = 0;
  for (const VerdictCase& c : cases) {
    const TCellVerdict v = DecideCell(c.rows, 3, c.best, enabled, within_process);
    EXPECT_EQ(v.Verdict, c.verdict) << c.what << ": " << VerdictName(v.Verdict);
    EXPECT_EQ(v.TiedWith, c.tied) << c.what;
  }
}

TEST(Verdict, DisabledAlgorithmsDoNotCompete) {
  // Algorithm 1 is 1 % faster than the best in every iteration: a tie while
  // it competes, out of the verdict once disabled.
  const std::vector<int64_t> rows = {100, 99,  300, 100, 99,  300, 100, 99,
                                     300, 100, 99,  300, 100, 99,  300};
  const bool all[3] = {true, true, true};
  const bool without1[3] = {true, false, true};
  EXPECT_EQ(DecideCell(rows, 3, 0, all).TiedWith, std::vector<int>{1});
  const TCellVerdict v = DecideCell(rows, 3, 0, without1);
  EXPECT_EQ(v.Verdict, TVerdict::Decided);
  EXPECT_TRUE(v.TiedWith.empty());
}

// Adaptive repetition looks at a tied cell after every extra iteration; each
// look is another chance of a false decision. Two algorithms of equal speed
// (3 % noise), looked at from 5 up to 50 samples until decided: the sequential
// correction keeps the false decisions near the single look's rate.
TEST(Verdict, SequentialCorrectionOfRepeatedLooks) {
  std::mt19937_64 random(7);
  std::lognormal_distribution<double> sample(std::log(100000.0), 0.03);
  const bool enabled[2] = {true, true};
  auto false_decisions = [&](int firstLook) {
    TVerdictRule rule;
    rule.Lead = 0;
    rule.FirstLook = firstLook;
    int decided = 0;
    constexpr int kTrials = 1500;
    for (int trial = 0; trial < kTrials; ++trial) {
      std::vector<int64_t> rows;
      double sum0 = 0, sum1 = 0;
      for (int n = 1; n <= 50; ++n) {
        rows.push_back(static_cast<int64_t>(sample(random)));
        rows.push_back(static_cast<int64_t>(sample(random)));
        sum0 += static_cast<double>(rows[rows.size() - 2]);
        sum1 += static_cast<double>(rows.back());
        if (n < 5) continue;
        if (DecideCell(rows, 2, sum1 < sum0 ? 1 : 0, enabled, rule).Verdict == TVerdict::Decided) {
          ++decided;
          break;
        }
      }
    }
    return static_cast<double>(decided) / kTrials;
  };
  EXPECT_GT(false_decisions(0), 0.2);  // uncorrected, the looks add up
  EXPECT_LT(false_decisions(5), 0.13);
}

// A lead must exceed the lead margin to decide: a certain lead below it is
// "equal" (the same speed for practical purposes), one above it decides.
TEST(Verdict, LeadMarginSeparatesDecidedFromEqual) {
  struct Case {
    const char* what;
    std::vector<int64_t> rows;  // algorithm 0 is the best
    TVerdict verdict;
  };
  const Case cases[] = {
      {"certain 1.5 % lead",
       {1000, 1015, 1000, 1015, 1000, 1015, 1000, 1015, 1000, 1015},
       TVerdict::Equal},
      {"certain 8 % lead", {100, 108, 100, 108, 100, 108, 100, 108, 100, 108}, TVerdict::Decided},
      {"8 % lead, one disturbed iteration",
       {100, 108, 100, 109, 120, 108, 100, 107, 100, 108},
       TVerdict::Decided},
      {"1.5 % lead, one disturbed iteration",
       {1000, 1015, 1000, 1015, 1200, 1015, 1000, 1015, 1000, 1015},
       TVerdict::Tie},
  };
  const bool enabled[2] = {true, true};
  for (const Case& c : cases)
    EXPECT_EQ(DecideCell(c.rows, 2, 0, enabled).Verdict, c.verdict) << c.what;
}

// Two algorithms of equal speed measured in two processes: each process
// adds its own bias to their ratio (where it placed things; log-normal,
// 1 %, as measured between processes of a guarded run), and every sample its
// own noise (3 %). Within one process the bias is
// a real, consistent difference; the rule must not decide it, or the next
// process decides the other way. Counted: cells decided in either process,
// and pairs of processes that decide opposite winners.
TEST(Verdict, FalseDecisionsAcrossProcesses) {
  std::mt19937_64 random(27);
  std::normal_distribution<double> bias(0, 0.01);
  std::lognormal_distribution<double> noise(std::log(100000.0), 0.03);
  const bool enabled[2] = {true, true};
  const auto process = [&](const TVerdictRule& rule) {
    const double b = std::exp(bias(random));
    std::vector<int64_t> rows;
    double sum0 = 0, sum1 = 0;
    for (int i = 0; i < 5; ++i) {
      rows.push_back(static_cast<int64_t>(noise(random)));
      rows.push_back(static_cast<int64_t>(noise(random) * b));
      sum0 += static_cast<double>(rows[rows.size() - 2]);
      sum1 += static_cast<double>(rows.back());
    }
    const int best = sum1 < sum0 ? 1 : 0;
    return DecideCell(rows, 2, best, enabled, rule).Verdict == TVerdict::Decided ? best : -1;
  };
  const auto rates = [&](const TVerdictRule& rule) {
    constexpr int kPairs = 20000;
    int decided = 0, flipped = 0;
    for (int pair = 0; pair < kPairs; ++pair) {
      const int a = process(rule), b = process(rule);
      decided += (a >= 0) + (b >= 0);
      flipped += a >= 0 && b >= 0 && a != b;
    }
    return std::pair(static_cast<double>(decided) / (2 * kPairs),
                     static_cast<double>(flipped) / kPairs);
  };
  TVerdictRule within_process;
  within_process.Lead = 0;
  const auto [decided_before, flipped_before] = rates(within_process);
  const auto [decided, flipped] = rates(TVerdictRule{});
  // Measured: 10.5 % decided and 0.48 % of the pairs flipped without the
  // lead margin; 8.9 % and 0.36 % with it.
  EXPECT_LT(decided, decided_before);
  EXPECT_LT(flipped, flipped_before);
  EXPECT_LT(flipped, 0.005);
}

TEST(Verdict, NamesRoundTrip) {
  for (TVerdict v : {TVerdict::Undetermined, TVerdict::Decided, TVerdict::Tie, TVerdict::Equal})
    EXPECT_EQ(VerdictFromName(VerdictName(v)), v);
  EXPECT_EQ(VerdictFromName("bogus"), TVerdict::Undetermined);
}

// The rule's false-decision rate: two algorithms of the same speed with
// independent noise, the best chosen by the mean as the run does; a decided
// cell is a false decision. With 5 iterations the strict sign test alone
// decides 1 in 16 such cells (selection doubles its 1/32); the loose clause
// adds little while the noise is a few per cent, and its spread term keeps it
// in check when every sample is 10 % noisy.
TEST(Verdict, FalseDecisionRateOfEqualAlgorithms) {
  struct Case {
    double noise;
    int iterations;
    double bound;
  };
  const Case cases[] = {{0.01, 5, 0.08},  {0.01, 10, 0.04}, {0.01, 20, 0.06}, {0.03, 5, 0.09},
                        {0.03, 10, 0.04}, {0.03, 20, 0.06}, {0.10, 5, 0.21},  {0.10, 20, 0.07}};
  std::mt19937_64 random(20261216);
  const bool enabled[2] = {true, true};
  for (const Case& c : cases) {
    std::lognormal_distribution<double> sample(std::log(100000.0), c.noise);
    int decided = 0;
    constexpr int kTrials = 20000;
    std::vector<int64_t> rows(static_cast<std::size_t>(2 * c.iterations));
    for (int trial = 0; trial < kTrials; ++trial) {
      double sum0 = 0, sum1 = 0;
      for (std::size_t i = 0; i < rows.size(); i += 2) {
        rows[i] = static_cast<int64_t>(sample(random));
        rows[i + 1] = static_cast<int64_t>(sample(random));
        sum0 += static_cast<double>(rows[i]);
        sum1 += static_cast<double>(rows[i + 1]);
      }
      decided += DecideCell(rows, 2, sum1 < sum0 ? 1 : 0, enabled).Verdict == TVerdict::Decided;
    }
    EXPECT_LT(static_cast<double>(decided) / kTrials, c.bound)
        << "noise " << c.noise << ", " << c.iterations << " iterations";
  }
}

}  // namespace
}  // namespace mb
