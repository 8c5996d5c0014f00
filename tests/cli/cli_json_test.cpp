// matchbench-cli run --json and show FILE.json end to end.

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "cli_harness.h"

namespace mb {
namespace {

namespace fs = std::filesystem;

using test::Result;
using CliJson = test::CliTest;

TEST_F(CliJson, ShowReadsBackWhatRunWrote) {
  const std::string json = Path("x.json"), csv = Path("x.csv");
  Result r = Run({"run", "exact", "--max-m", "3", "--max-sigma", "3", "--iterations", "3", "--seed",
                  "7", "--out", Path("x.dpl"), "--json", json, "--csv", csv});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string text = Slurp(json);
  for (const char* field :
       {"\"context\": {", "\"seed\": 7,", "\"kind\": \"exact\",", "\"benchmarks\": [",
        "\"name\": \"exact/Horspool (unrolled)/m:3/sigma:3\"", "\"run_type\": \"iteration\"",
        "\"aggregate_name\": \"cv\"", "\"verdict\": "})
    EXPECT_NE(text.find(field), std::string::npos) << field;

  r = Run({"show", json});
  ASSERT_EQ(r.status, 0) << r.err;
  for (const char* line :
       {"Search kind:  0 (Einfache Suche)\n", "MaxM:         3\nMaxSigma:     3\n",
        "Iterations:   3\n", "Seed:         7\n",
        "Durchsuchter Text: ", "Verdicts: ", "(of 6 cells)\n", "sigma   3 | ", "'~' tie"})
    EXPECT_NE(r.out.find(line), std::string::npos) << line << "\n" << r.out;

  // The grid, the verdicts and the hits read back are the run's own.
  r = Run({"show", json, "--csv"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, Slurp(csv));
  EXPECT_EQ(r.out.find(",undetermined,"), std::string::npos) << r.out;

  r = Run({"show", json, "--map", Path("map.png"), "--ties", "--chart", "2", "3", Path("c.bmp")});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_GT(fs::file_size(Path("map.png")), 0u);
  EXPECT_GT(fs::file_size(Path("c.bmp")), 0u);
}

// The contention guard is on by default: the context says so and the file
// ends with its tally, one call per cell, iteration and entry; off, neither.
TEST_F(CliJson, TheContentionGuardsTallyEndsTheFile) {
  for (const bool on : {true, false}) {
    SCOPED_TRACE(on ? "on" : "off");
    const std::string json = Path(on ? "on.json" : "off.json");
    std::vector<std::string> args = {"run",   "exact",        "--max-m", "3",      "--max-sigma",
                                     "3",     "--iterations", "3",       "--seed", "7",
                                     "--out", Path("g.dpl"),  "--json",  json};
    if (!on) args.insert(args.end(), {"--contention-guard", "off"});
    const Result r = Run(args);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string text = Slurp(json);
    EXPECT_NE(text.find(on ? "\"contention_guard\": true," : "\"contention_guard\": false,"),
              std::string::npos);
    const std::size_t tally = text.find(
        "  \"contention_guard\": {\n    \"enabled\": true,\n    "
        "\"calls\": 252,");
    EXPECT_EQ(tally != std::string::npos, on) << text.substr(text.size() - 300);
    EXPECT_EQ(Run({"show", json}).status, 0);
  }
}

// Small exact runs with --json-aggregates-only: NAME.json, NAME.csv, NAME.dpl.
class CliAggregatesOnly : public test::CliTest {
 protected:
  Result RunSmall(const std::string& name) const {
    return Run({"run", "exact", "--max-m", "2", "--max-sigma", "3", "--iterations", "3", "--seed",
                "7", "--out", Path(name + ".dpl"), "--json", Path(name + ".json"),
                "--json-aggregates-only", "--csv", Path(name + ".csv")});
  }
};

TEST_F(CliAggregatesOnly, JsonHoldsAggregatesAndVerdictsWithoutSamples) {
  Result r = RunSmall("a");
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string text = Slurp(Path("a.json"));
  EXPECT_EQ(text.find("\"run_type\": \"iteration\""), std::string::npos);
  for (const char* field : {"\"json_aggregates_only\": \"true\"", "\"aggregate_name\": \"mean\"",
                            "\"aggregate_name\": \"median\"", "\"aggregate_name\": \"stddev\"",
                            "\"aggregate_name\": \"cv\"", "\"verdict\": ", "\"hits\": "})
    EXPECT_NE(text.find(field), std::string::npos) << field;

  // show reads the run's grid, verdicts and hits; compare works on the means.
  r = Run({"show", Path("a.json"), "--csv"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, Slurp(Path("a.csv")));
  ASSERT_EQ(RunSmall("b").status, 0);
  r = Run({"compare", Path("a.json"), Path("b.json")});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("3 iterations, means only\nB: "), std::string::npos) << r.out;

  r = Run({"run", "exact", "--max-m", "2", "--json-aggregates-only", "--csv", Path("c.csv")});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("--json-aggregates-only goes with --json"), std::string::npos) << r.err;
}

// Google Benchmark's own comparison tool (Debian's libbenchmark-tools) on two runs.
TEST_F(CliAggregatesOnly, GoogleBenchmarkCompareToolComparesTwoRuns) {
  const std::string tool = "/usr/share/benchmark/compare.py";
  if (!fs::exists(tool)) GTEST_SKIP() << tool << " is not installed (libbenchmark-tools)";
  // Debian's Python, which has the tool's scipy (python3-scipy).
  const std::string python = fs::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
  ASSERT_EQ(RunSmall("a").status, 0);
  ASSERT_EQ(RunSmall("b").status, 0);
  const Result r = RunIn(python, "", {tool, "benchmarks", Path("a.json"), Path("b.json")});
  ASSERT_EQ(r.status, 0) << r.err << r.out;
  // A row per cell, algorithm and statistic.
  const std::string text = Slurp(Path("a.json"));
  const std::string key = "\"run_name\": \"";
  int rows = 0;
  for (std::size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + 1)) {
    const std::size_t from = at + key.size();
    const std::string name = text.substr(from, text.find('"', from) - from) + "_median";
    EXPECT_NE(r.out.find(name), std::string::npos) << name << "\n" << r.out;
    ++rows;
  }
  EXPECT_EQ(rows, 4 * 2 * 2 * 14) << "four aggregates of 14 algorithms in 4 cells";
}

TEST_F(CliJson, ShowRefusesWhatIsNoJsonResult) {
  Write("broken.json", "{\"context\": {\"kind\": \"exact\", \"max_m\": 999}}");
  Result r = Run({"show", Path("broken.json")});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("not a MatchBench JSON result"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("max_m"), std::string::npos) << r.err;
  EXPECT_EQ(r.out, "");

  r = Run({"show", Path("missing.json")});
  EXPECT_EQ(r.status, 2);
  r = Run({"show", Path("broken.json"), "--ties"});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("--ties"), std::string::npos) << r.err;
}

TEST_F(CliJson, InterruptedRunWritesNoJson) {
  const std::string json = Path("x.json");
  const pid_t pid = Start({"run", "exact", "--max-m", "400", "--max-sigma", "254", "--text-size",
                           "10KB", "--iterations", "50", "--out", Path("x.dpl"), "--json", json,
                           "--samples", Path("samples.csv")});
  WaitUntilWritten(Path("samples.csv"));
  ::kill(pid, SIGINT);
  EXPECT_EQ(Wait(pid).status, 130);
  for (const auto& entry : fs::directory_iterator(dir_))
    EXPECT_EQ(entry.path().filename().string().find("x.json"), std::string::npos) << entry.path();
}

}  // namespace
}  // namespace mb
