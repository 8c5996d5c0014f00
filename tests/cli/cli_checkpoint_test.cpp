// matchbench-cli run --checkpoint and --resume end to end: a run killed at a
// random cell, resumed, equals the run never killed.

#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "cli_harness.h"

namespace mb {
namespace {

namespace fs = std::filesystem;

using test::Result;

class CliCheckpoint : public test::CliTest {
 protected:
  std::vector<std::string> Grid(std::vector<std::string> extra) const {
    std::vector<std::string> args = {
        "run",          "multi", "--max-m", "12", "--max-sigma", "25", "--text-size",   "20000",
        "--iterations", "3",     "--count", "4",  "--seed",      "31", "--create-text", "2"};
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
  }
  int64_t CellLines(const std::string& path) const {
    std::istringstream in(Slurp(path));
    int64_t n = 0;
    for (std::string line; std::getline(in, line);) n += line.rfind("cell ", 0) == 0;
    return n;
  }
};

TEST_F(CliCheckpoint, AKilledRunResumedEqualsTheRunNeverKilled) {
  const Result whole = Run(Grid({"--out", Path("whole.dpl"), "--csv", Path("whole.csv")}));
  ASSERT_EQ(whole.status, 0) << whole.err;

  const std::string ck = Path("run.ck");
  std::mt19937 random(std::random_device{}());
  const int64_t kill_after = std::uniform_int_distribution<int64_t>(1, 120)(random);
  const pid_t pid = Start(Grid({"--checkpoint", ck, "--out", Path("x.dpl")}));
  for (int i = 0; i < 6000 && CellLines(ck) < kill_after; ++i) ::usleep(2000);
  ::kill(pid, SIGKILL);
  EXPECT_EQ(Wait(pid).status, 1000 + SIGKILL);
  const int64_t recorded = CellLines(ck);
  ASSERT_GE(recorded, kill_after);
  ASSERT_LT(recorded, 12 * 24) << "the run ended before the kill; nothing to resume";
  // A record torn by a kill in the middle of its write.
  { std::ofstream(ck, std::ios::app) << "cell 5 7 123"; }

  // Another command line is refused, naming what differs.
  Result r = Run(Grid({"--resume", ck, "--iterations", "4", "--out", Path("x.dpl")}));
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("iterations: 3 in the checkpoint, 4 now"), std::string::npos) << r.err;
  EXPECT_EQ(Run(Grid({"--checkpoint", ck, "--out", Path("x.dpl")})).status, 2);

  r = Run(Grid({"--resume", ck, "--out", Path("resumed.dpl"), "--csv", Path("resumed.csv")}));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("Resuming after " + std::to_string(recorded) +
                       " recorded cells (a torn last record dropped)"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(HitColumns(Slurp(Path("resumed.csv"))), HitColumns(Slurp(Path("whole.csv"))));
  EXPECT_EQ(CellLines(ck), 12 * 24);
  // The .dpl's settings (everything before the grid) are the same.
  const std::string a = Slurp(Path("whole.dpl")), b = Slurp(Path("resumed.dpl"));
  ASSERT_EQ(a.size(), b.size());
  EXPECT_EQ(a.substr(0, 24), b.substr(0, 24));

  // The complete checkpoint resumes to the same result without measuring.
  r = Run(Grid({"--resume", ck, "--csv", Path("again.csv"), "--out", Path("again.dpl")}));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(HitColumns(Slurp(Path("again.csv"))), HitColumns(Slurp(Path("whole.csv"))));
}

// The first `cells` cell records of a complete checkpoint, as a kill would
// leave them.
std::string CutAfter(const std::string& checkpoint, int cells) {
  std::size_t at = checkpoint.find("\nbegin\n") + 7;
  for (int i = 0; i < cells; ++i) at = checkpoint.find('\n', at) + 1;
  return checkpoint.substr(0, at);
}

TEST_F(CliCheckpoint, TheCheckpointAloneResumesItsRun) {
  const std::string ck = Path("run.ck");
  const std::vector<std::string> run = {
      "run",        "multi", "--max-m",   "4", "--max-sigma",  "5", "--text-size", "5000",
      "--count",    "3",     "--seed",    "9", "--iterations", "2", "--order",     "rotate",
      "--patterns", "text",  "--disable", "2"};
  std::vector<std::string> first = run;
  first.insert(first.end(),
               {"--checkpoint", ck, "--csv", Path("whole.csv"), "--out", Path("whole.dpl")});
  Result r = Run(first);
  ASSERT_EQ(r.status, 0) << r.err;
  Write("run.ck", CutAfter(Slurp(ck), 5));

  // No kind word, no options but the outputs: all else comes from the checkpoint.
  r = Run({"run", "--resume", ck, "--csv", Path("resumed.csv"), "--out", Path("resumed.dpl")});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("Resuming after 5 recorded cells"), std::string::npos) << r.err;
  EXPECT_EQ(CellLines(ck), 4 * 4);
  EXPECT_EQ(HitColumns(Slurp(Path("resumed.csv"))), HitColumns(Slurp(Path("whole.csv"))));
  const std::string a = Slurp(Path("whole.dpl")), b = Slurp(Path("resumed.dpl"));
  ASSERT_EQ(a.size(), b.size());
  EXPECT_EQ(a.substr(0, 24), b.substr(0, 24));
  // The options given again as they were, or some of them, agree with the record.
  std::vector<std::string> again = run;
  again.insert(again.end(), {"--resume", ck, "--csv", Path("again.csv"), "--out", Path("a.dpl")});
  r = Run(again);
  ASSERT_EQ(r.status, 0) << r.err;
  r = Run({"run", "multi", "--resume", ck, "--order", "rotate", "--csv", Path("again.csv"), "--out",
           Path("a.dpl")});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(HitColumns(Slurp(Path("again.csv"))), HitColumns(Slurp(Path("whole.csv"))));

  // An option that differs from the record is refused, naming it.
  Write("text.txt", std::string(3000, 'a') + std::string(3000, 'b'));
  r = Run({"run", "exact", "--text-file", Path("text.txt"), "--max-m", "2", "--iterations", "1",
           "--seed", "1", "--checkpoint", Path("text.ck"), "--csv", Path("text.csv")});
  ASSERT_EQ(r.status, 0) << r.err;
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const Case cases[] = {
      {{"run", "--resume", ck, "--iterations", "4"}, "iterations: 2 in the checkpoint, 4 now"},
      {{"run", "--resume", ck, "--order", "catalogue"},
       "order: rotate in the checkpoint, catalogue now"},
      {{"run", "exact", "--resume", ck}, "kind: multi in the checkpoint, exact now"},
      {{"run", "--resume", ck, "--forks", "2"}, "--forks and --resume do not go together"},
      {{"run", "--resume", Path("missing.ck")}, "run: --resume: "},
      {{"run", "--resume", Path("text.ck")}, "searched the texts text.txt; give them again"},
  };
  for (const Case& c : cases) {
    r = Run(c.args);
    EXPECT_EQ(r.status, 2) << c.message;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
  r = Run({"run", "--resume", Path("text.ck"), "--text-file", Path("text.txt"), "--csv",
           Path("text2.csv")});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(HitColumns(Slurp(Path("text2.csv"))), HitColumns(Slurp(Path("text.csv"))));
}

}  // namespace
}  // namespace mb
