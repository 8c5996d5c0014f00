// matchbench-cli run --json and show FILE.json end to end.

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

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
