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

}  // namespace
}  // namespace mb
