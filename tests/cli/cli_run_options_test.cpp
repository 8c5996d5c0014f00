// run's options for samples, verdicts and measurement, end to end.

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "cli_harness.h"

namespace mb::test {
namespace {

using CliRunOptions = CliTest;

// Splits on newlines; a final newline adds no empty line, and a last line without one is still
// kept.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Splits on commas with no quoting.
std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  std::istringstream in(line);
  for (std::string field; std::getline(in, field, ',');) fields.push_back(field);
  // getline drops a trailing empty field, so it is added here: "a," gives {"a", ""}; an empty line
  // gives no fields.
  if (!line.empty() && line.back() == ',') fields.emplace_back();
  return fields;
}

TEST_F(CliRunOptions, CsvCarriesVerdictsAndHitsAndTheSampleFileEverySample) {
  const std::string csv = Path("v.csv"), samples = Path("s.csv");
  const Result r = Run({"run",         "exact",        "--max-m",    "2",         "--max-sigma",
                        "3",           "--iterations", "5",          "--seed",    "4",
                        "--text-size", "10KB",         "--patterns", "text",      "--out",
                        Path("v.dpl"), "--csv",        csv,          "--samples", samples});
  ASSERT_EQ(r.status, 0) << r.err;
  // The hit check reports that none of the 4 cells was without hits.
  EXPECT_NE(r.out.find("\nTrefferpr\u00fcfung ohne Treffer in 0 von 4 Zellen\n"), std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("\nVerdicts: "), std::string::npos);

  const std::vector<std::string> lines = Lines(Slurp(csv));
  // The header plus 4 cells: m 1..2 times sigma 2..3.
  ASSERT_EQ(lines.size(), 5u);
  const std::vector<std::string> header = Fields(lines[0]);
  // m and sigma, the 14 exact algorithms, then best, verdict, tied_with and hits at indices
  // 16..19.
  ASSERT_EQ(header.size(), 2u + 14 + 4);
  EXPECT_EQ(header[16], "best");
  EXPECT_EQ(header[17], "verdict");
  EXPECT_EQ(header[18], "tied_with");
  EXPECT_EQ(header[19], "hits");
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const std::vector<std::string> f = Fields(lines[i]);
    ASSERT_EQ(f.size(), header.size()) << lines[i];
    EXPECT_TRUE(f[17] == "decided" || f[17] == "tie" || f[17] == "equal") << lines[i];
    // tied_with is empty exactly when the verdict is decided.
    EXPECT_EQ(f[18].empty(), f[17] == "decided") << lines[i];
    EXPECT_GE(std::stod(f[19]), 1.0) << "patterns from the text always occur: " << lines[i];
  }

  // 4 cells x 5 iterations x 14 entries, each sample once.
  const std::vector<std::string> rows = Lines(Slurp(samples));
  // One row per sample, 4 x 5 x 14 = 280, plus the header.
  ASSERT_EQ(rows.size(), 1u + 4 * 5 * 14);
  EXPECT_EQ(rows[0], "m,sigma,algorithm,iteration,ns");
  // The first sample is cell m 1, sigma 2, algorithm Pos, iteration 0.
  EXPECT_EQ(rows[1].rfind("1,2,Pos,0,", 0), 0u) << rows[1];
}

TEST_F(CliRunOptions, UntilDecidedStopsAtItsBudgetAndCountsTheVerdicts) {
  const Result r = Run({"run", "multi", "--max-m", "4", "--max-sigma", "4", "--iterations", "2",
                        "--seed", "8", "--text-size", "10KB", "--until-decided", "--budget", "2",
                        "--out", Path("u.dpl"), "--memory-csv", Path("mem.csv")});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::size_t at = r.out.find("\nVerdicts: ");
  ASSERT_NE(at, std::string::npos) << r.out;
  // The verdict summary counts over 12 cells: m 1..4 times sigma 2..4.
  EXPECT_NE(r.out.find(" (of 12 cells)", at), std::string::npos) << r.out;
  const std::vector<std::string> memory = Lines(Slurp(Path("mem.csv")));
  ASSERT_GT(memory.size(), 1u);
  EXPECT_EQ(memory[0], "m,sigma,algorithm,peak_bytes");
  // Each memory row holds m, sigma, algorithm and peak bytes.
  EXPECT_EQ(Fields(memory[1]).size(), 4u);
}

TEST_F(CliRunOptions, DiagnoseReportsFaultsPerCall) {
  const Result r =
      Run({"run", "approx",  "--max-m", "2",           "--max-sigma", "2",          "--iterations",
           "2",   "--seed",  "1",       "--text-size", "10KB",        "--diagnose", "--warmup",
           "1",   "--order", "rotate",  "--cpu",       "0",           "--out",      Path("d.dpl")});
  ASSERT_EQ(r.status, 0) << r.err;
  // --diagnose writes its counters to stderr, one line per cell and one total.
  EXPECT_NE(r.err.find("diagnose m=1 sigma=2 (per call): "), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("diagnose total (per call): "), std::string::npos) << r.err;
  EXPECT_NE(r.err.find(" faults, "), std::string::npos) << r.err;
}

// Each case is an option without what it needs or with a value out of range; each must exit 2 with
// a message.
TEST_F(CliRunOptions, UsageErrors) {
  const std::vector<std::vector<std::string>> cases = {
      {"run", "exact", "--ties"},
      {"run", "exact", "--budget", "5"},
      {"run", "exact", "--max-iterations", "9"},
      {"run", "exact", "--patterns", "file"},
      {"run", "exact", "--order", "random"},
      {"run", "exact", "--warmup", "-1"},
      {"run", "exact", "--cpu", "100000"},
      {"detail", "exact", "--patterns", "file"},
  };
  for (const auto& args : cases) {
    const Result r = Run(args);
    EXPECT_EQ(r.status, 2) << args.back() << ": " << r.err;
    EXPECT_FALSE(r.err.empty());
  }
}

}  // namespace
}  // namespace mb::test
