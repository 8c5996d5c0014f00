// run --forks N: workers measure the same texts and patterns; their rows are
// joined cell by cell into one run.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/run_forks.h"
#include "cli_harness.h"

namespace mb {
namespace {

using test::Result;

class CliForks : public test::CliTest {
 protected:
  Result RunGrid(std::vector<std::string> extra) const {
    std::vector<std::string> args = {"run",          "exact", "--max-m",     "6",
                                     "--max-sigma",  "4",     "--text-size", "3000",
                                     "--iterations", "2",     "--patterns",  "text"};
    args.insert(args.end(), extra.begin(), extra.end());
    return Run(args);
  }
};

// Patterns cut from the text hit a different number of times in every
// iteration, so equal mean hits per cell mean equal draws.
TEST_F(CliForks, ForksDrawTheTextsAndPatternsOfOneProcess) {
  const Result single = RunGrid({"--seed", "9", "--csv", Path("single.csv")});
  ASSERT_EQ(single.status, 0) << single.err;
  const Result forked =
      RunGrid({"--seed", "9", "--forks", "3", "--csv", Path("forked.csv"), "--json",
               Path("forked.json"), "--samples", Path("forked.samples")});
  ASSERT_EQ(forked.status, 0) << forked.err;
  EXPECT_EQ(HitColumns(Slurp(Path("forked.csv"))), HitColumns(Slurp(Path("single.csv"))));
  // Three forks of two iterations: six samples per cell and entry, one file.
  const std::string samples = Slurp(Path("forked.samples"));
  EXPECT_NE(samples.find("\n6,4,BNDM,5,"), std::string::npos);
  EXPECT_EQ(samples.find("\n6,4,BNDM,6,"), std::string::npos);
  EXPECT_NE(Slurp(Path("forked.json")).find("\"forks\": \"3\""), std::string::npos);
  EXPECT_NE(forked.err.find("Fork 3 of 3"), std::string::npos);
}

TEST_F(CliForks, ForksWithoutASeedAgreeAmongThemselves) {
  const Result r = RunGrid({"--forks", "2", "--csv", Path("a.csv")});
  ASSERT_EQ(r.status, 0) << r.err;
}

TEST_F(CliForks, OptionsThatCannotBeJoinedAreRefused) {
  for (const std::vector<std::string>& extra :
       {std::vector<std::string>{"--checkpoint", Path("c.checkpoint")},
        std::vector<std::string>{"--part", "0/2", "--seed", "1"},
        std::vector<std::string>{"--memory-csv", Path("m.csv")}}) {
    std::vector<std::string> args = extra;
    args.insert(args.end(), {"--forks", "2"});
    const Result r = RunGrid(args);
    EXPECT_EQ(r.status, 2) << extra[0] << r.err;
    EXPECT_NE(r.err.find("--forks and " + extra[0]), std::string::npos) << r.err;
  }
}

TEST(JoinForks, RowsJoinInForkOrderAndMismatchesAreRefused) {
  const auto cell = [](int64_t t, uint32_t state) {
    TRecordedCell c;
    c.Times = {t, t + 1, t + 2, t + 3};  // two rows of two entries
    c.Hits = {5, 6};
    c.StateAfter = state;
    return c;
  };
  const TRecordedCells one = {{{1, 2}, cell(10, 7)}, {{2, 2}, cell(20, 8)}};
  const TRecordedCells two = {{{1, 2}, cell(30, 7)}, {{2, 2}, cell(40, 8)}};
  cli::TJoinedForks joined;
  ASSERT_EQ(cli::JoinForks({one, two}, 2, joined), "");
  EXPECT_EQ(joined.Rows, 4);
  EXPECT_EQ(joined.Cells.at({1, 2}).Times, (std::vector<int64_t>{10, 11, 12, 13, 30, 31, 32, 33}));
  EXPECT_EQ(joined.Cells.at({2, 2}).Hits, (std::vector<int64_t>{5, 6, 5, 6}));

  TRecordedCells other_texts = two;
  other_texts[{2, 2}].StateAfter = 9;
  EXPECT_NE(cli::JoinForks({one, other_texts}, 2, joined).find("other texts"), std::string::npos);
  TRecordedCells fewer = two;
  fewer.erase({2, 2});
  EXPECT_NE(cli::JoinForks({one, fewer}, 2, joined), "");
  EXPECT_NE(cli::JoinForks({one, two}, 3, joined).find("number of iterations"), std::string::npos);
}

}  // namespace
}  // namespace mb
