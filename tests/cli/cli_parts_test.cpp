// matchbench-cli run --part K/N and merge end to end.

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "cli_harness.h"

namespace mb {
namespace {

namespace fs = std::filesystem;

using test::Result;

// Fixture whose runs all share one approximate grid with seed 42, so any part and the whole run
// measure the same cells and their hit counts can be compared.
class CliParts : public test::CliTest {
 protected:
  // --max-m 5 and --max-sigma 4 give 5 x 3 cells (sigma 2..4, as the compare header in the second
  // test reads); the extra arguments of each test follow these.
  const std::vector<std::string> grid_ = {
      "run",          "approx", "--max-m", "5",  "--max-sigma",   "4", "--text-size", "2000",
      "--iterations", "2",      "--seed",  "42", "--create-text", "2"};

  // Appends extra after the grid's own arguments, so a repeated option comes later; the refusal
  // test's --seed 43 shows up as seed 43 in its message, so the later value is the one taken.
  Result RunGrid(std::vector<std::string> extra) const {
    std::vector<std::string> args = grid_;
    args.insert(args.end(), extra.begin(), extra.end());
    return Run(args);
  }
};

TEST_F(CliParts, PartsMergedEqualTheWholeRun) {
  ASSERT_EQ(RunGrid({"--csv", Path("whole.csv"), "--out", Path("whole.dpl")}).status, 0);
  const auto whole = HitColumns(Slurp(Path("whole.csv")));
  // One header row plus one row for each of the 15 cells.
  ASSERT_EQ(whole.size(), 1u + 5 * 3);
  // With n = 1 one part is the whole grid; with 7 parts the 15 cells cannot be split evenly, so
  // parts of different sizes must still merge to the whole.
  for (const int n : {1, 3, 7}) {
    std::vector<std::string> merge = {"merge"};
    for (int k = 0; k < n; ++k) {
      const std::string json = Path(std::to_string(k) + ".json");
      const Result r =
          RunGrid({"--part", std::to_string(k) + "/" + std::to_string(n), "--json", json});
      ASSERT_EQ(r.status, 0) << r.err;
      EXPECT_EQ(r.err.find("Saved"), std::string::npos) << "a part saves no automatic file";
      merge.push_back(json);
    }
    // Merge takes the part files in the order k = 0..n-1, followed by its own outputs.
    merge.insert(merge.end(), {"--csv", Path("merged.csv"), "--out", Path("merged.dpl")});
    const Result r = Run(merge);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(HitColumns(Slurp(Path("merged.csv"))), whole) << n << " parts";
    // Removes this round's part files so the next value of n starts with no JSON in the directory.
    for (const auto& p : fs::directory_iterator(dir_))
      if (p.path().extension() == ".json") fs::remove(p.path());
  }
  EXPECT_FALSE(fs::exists(Path("Daten")));
}

// Occurrences of text in s.
std::size_t Count(const std::string& s, const std::string& text) {
  std::size_t n = 0;
  // The search restarts one past each match, so overlapping occurrences count: "aa" in "aaa" gives
  // 2.
  for (std::size_t at = s.find(text); at != std::string::npos; at = s.find(text, at + 1)) ++n;
  return n;
}

TEST_F(CliParts, MergedJsonIsReadLikeTheWholeRunsJson) {
  const std::string whole = Path("whole.json");
  ASSERT_EQ(RunGrid({"--csv", Path("whole.csv"), "--json", whole}).status, 0);
  std::vector<std::string> merge = {"merge"};
  for (const std::string k : {"0", "1", "2"}) {
    const std::string json = Path(k + ".json");
    const Result r = RunGrid({"--part", k + "/3", "--json", json});
    ASSERT_EQ(r.status, 0) << r.err;
    merge.push_back(json);
  }
  const std::string merged = Path("merged.json");
  merge.insert(merge.end(), {"--json", merged, "--csv", Path("merged.csv")});
  Result r = Run(merge);
  ASSERT_EQ(r.status, 0) << r.err;

  // Every cell's samples, aggregates, verdicts and hits, as many as the whole run has.
  const std::string a = Slurp(merged), b = Slurp(whole);
  // Each marker must occur as often in the merged JSON as in the whole run's, which checks that
  // the parts together carry every cell's samples, aggregates, verdicts and hits once.
  for (const char* field : {"\"run_type\": \"iteration\"", "\"aggregate_name\": \"median\"",
                            "\"verdict\": ", "\"hits\": ", "\"seed\": 42,",
                            "\"host_name\": ", "\"library_build_type\": "})
    EXPECT_EQ(Count(a, field), Count(b, field)) << field;
  EXPECT_EQ(a.find("\"part\""), std::string::npos) << "the joined grid is no part";

  // show reads the grid, the verdicts and the hits the parts measured.
  r = Run({"show", merged, "--csv"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, Slurp(Path("merged.csv")));
  EXPECT_EQ(HitColumns(r.out), HitColumns(Slurp(Path("whole.csv"))));
  // compare takes it as a run with samples, cell for cell against the whole run.
  r = Run({"compare", merged, whole});
  ASSERT_EQ(r.status, 0) << r.err;
  // compare describes the merged file by the whole grid's range, not by one part's cells.
  EXPECT_NE(r.out.find("A: " + merged + ": approx, m 1..5, sigma 2..4"), std::string::npos)
      << r.out;
  // Both inputs, A and B, are reported as runs with iterations and samples, so the line appears
  // twice.
  EXPECT_EQ(Count(r.out, "iterations, samples\n"), 2u) << r.out;
  // It joins again as a whole run, not as a part.
  r = Run({"merge", merged, "--csv", Path("again.csv")});
  // Exit status 2 is the refusal; the merged file carries no part marker, so merge rejects it like
  // a whole run.
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("not a part of a grid"), std::string::npos) << r.err;
}

TEST_F(CliParts, MergeRefusesPartsThatDoNotMakeOneGrid) {
  const auto part = [&](const std::string& name, std::vector<std::string> extra) {
    extra.insert(extra.end(), {"--json", Path(name)});
    const Result r = RunGrid(extra);
    ASSERT_EQ(r.status, 0) << name << r.err;
  };
  part("a0.json", {"--part", "0/2"});
  part("a1.json", {"--part", "1/2"});
  part("seed.json", {"--part", "1/2", "--seed", "43"});
  part("three.json", {"--part", "1/3"});
  part("order.json", {"--part", "1/2", "--order", "rotate"});
  part("whole.json", {});
  // This part also writes a0.dpl; copying it under a .json name gives binary.json, whose content
  // is the binary result file despite its name.
  part("dpl.json", {"--part", "0/2", "--out", Path("a0.dpl")});
  fs::copy_file(Path("a0.dpl"), Path("binary.json"));
  struct Case {
    std::vector<std::string> parts;
    std::string message;
  };
  // Each case pairs the files handed to merge with a text its error output must contain.
  const Case cases[] = {
      {{"a0.json", "seed.json"}, "the seeds differ: 42, 43"},
      {{"a0.json", "three.json"}, "numbers of parts differ"},
      {{"a0.json", "order.json"}, "the orders differ"},
      {{"a0.json", "a0.json"}, "both measured m 1, sigma 2"},
      {{"a0.json"}, "measured by no part"},
      {{"whole.json"}, "not a part of a grid"},
      // A .dpl, by its name or its binary header, holds no samples or verdicts to join.
      {{"a0.dpl", "a1.json"}, "merge takes the parts' JSON results (run --part K/N --json FILE)"},
      {{"binary.json", "a1.json"}, "a .dpl holds only the grid of means"},
  };
  // Every case must exit 2 and write no CSV, so m.csv is checked as absent after each one.
  for (const Case& c : cases) {
    std::vector<std::string> args = {"merge"};
    for (const std::string& p : c.parts) args.push_back(Path(p));
    args.insert(args.end(), {"--csv", Path("m.csv")});
    const Result r = Run(args);
    EXPECT_EQ(r.status, 2) << c.message;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(Path("m.csv")));
  }
  // --partial lets merge accept the lone part that the "measured by no part" case refuses.
  const Result r = Run({"merge", Path("a0.json"), "--partial", "--csv", Path("m.csv")});
  EXPECT_EQ(r.status, 0) << r.err;

  // A part needs the seed; adaptive repetition cannot be cut into parts.
  EXPECT_EQ(Run({"run", "exact", "--part", "0/2", "--csv", Path("x.csv")}).status, 2);
  EXPECT_EQ(RunGrid({"--part", "0/2", "--until-decided", "--csv", Path("x.csv")}).status, 2);
  // K must be below N: part 2 of 2 is refused.
  EXPECT_EQ(RunGrid({"--part", "2/2", "--csv", Path("x.csv")}).status, 2);
}

}  // namespace
}  // namespace mb
