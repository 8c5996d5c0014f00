// The factor oracle of the reversed pattern. BOM's hits are checked against
// the naive oracle with every other catalogue entry; here the table itself is
// pinned, by a worked example and by the oracle's definition on random patterns.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "algorithms/backward_oracle.h"
#include "oracle.h"

namespace mb {
namespace {

TBOM_Oracle NoEdges(std::size_t states) {
  std::array<int32_t, 256> none;
  none.fill(-1);
  return TBOM_Oracle(states, none);
}

TEST(Oracle, OfABB) {
  // Reversed, BBA: the spine 0 -B-> 1 -B-> 2 -A-> 3 and the two edges on A
  // that skip ahead to the first end of A in BBA.
  TBOM_Oracle expected = NoEdges(4);
  expected[0]['B'] = 1;
  expected[0]['A'] = 3;
  expected[1]['B'] = 2;
  expected[1]['A'] = 3;
  expected[2]['A'] = 3;
  EXPECT_EQ(BuildBOMOracle("ABB"), expected);
}

// The oracle by its definition (Allauzen, Crochemore and Raffinot): on the
// word q = q1..qm the spine i -> i+1 on q(i+1); then for each state i in
// order, with u the shortest word that reaches i, an edge on every other
// letter s for which us occurs in q(i-|u|+1)..qm, to the end of its first
// occurrence there.
TBOM_Oracle OracleByDefinition(const std::string& q) {
  const std::size_t m = q.size();
  TBOM_Oracle oracle = NoEdges(m + 1);
  for (std::size_t i = 0; i < m; ++i)
    oracle[i][static_cast<uint8_t>(q[i])] = static_cast<int32_t>(i + 1);
  std::vector<std::string> shortest(m + 1);
  for (std::size_t i = 0; i < m; ++i) {
    if (i > 0) {
      bool found = false;
      for (std::size_t k = 0; k < i; ++k)
        for (int c = 0; c < 256; ++c)
          if (oracle[k][c] == static_cast<int32_t>(i) &&
              (!found || shortest[k].size() + 1 < shortest[i].size())) {
            shortest[i] = shortest[k] + static_cast<char>(c);
            found = true;
          }
    }
    const std::string& u = shortest[i];
    const std::size_t start = i - u.size();
    for (int c = 0; c < 256; ++c) {
      if (c == static_cast<uint8_t>(q[i])) continue;
      const std::size_t at = q.find(u + static_cast<char>(c), start);
      if (at != std::string::npos) oracle[i][c] = static_cast<int32_t>(at + u.size() + 1);
    }
  }
  return oracle;
}

TEST(Oracle, RandomPatternsGiveTheFactorOracleOfTheReversal) {
  TRandom random(1999u);
  for (const int32_t sigma : {2, 3, 4, 20, 256}) {
    for (int round = 0; round < 30; ++round) {
      const auto m = 1 + static_cast<int32_t>(random.Below(40));
      const std::string pattern =
          sigma == 256 ? test::RandomBytes(random, m) : test::RandomString(random, m, sigma);
      const std::string reversed(pattern.rbegin(), pattern.rend());
      SCOPED_TRACE(testing::PrintToString(pattern));
      const TBOM_Oracle oracle = BuildBOMOracle(pattern);
      ASSERT_EQ(oracle, OracleByDefinition(reversed));
      // What the search relies on: every factor of the reversal is accepted.
      for (int32_t i = 0; i < m; ++i) {
        int32_t state = 0;
        for (int32_t j = i; j < m && state >= 0; ++j)
          state = oracle[state][static_cast<uint8_t>(reversed[j])];
        ASSERT_GE(state, 0) << "suffix of the reversal from " << i;
      }
    }
  }
}

}  // namespace
}  // namespace mb
