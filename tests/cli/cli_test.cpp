// matchbench-cli end to end: the real executable, its output and exit statuses.

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "cli_harness.h"

namespace mb {
namespace {

namespace fs = std::filesystem;

using test::Result;
using Cli = test::CliTest;

// The top-level help has to name each command with its argument and both kinds used below. Each
// command's own --help has to exit 0, and run's help has to list every option these tests pass. A
// missing word is streamed into the failure message so it is named.
TEST_F(Cli, HelpDescribesEveryCommand) {
  Result r = Run({"--help"});
  EXPECT_EQ(r.status, 0);
  for (const char* word : {"run KIND", "show FILE", "search KIND", "exact", "approx"})
    EXPECT_NE(r.out.find(word), std::string::npos) << word;
  r = Run({"run", "exact", "--help"});
  EXPECT_EQ(r.status, 0);
  for (const char* option :
       {"--max-m", "--max-sigma", "--text-size", "--iterations", "--create-text", "--no-check",
        "--disable", "--realtime", "--seed", "--out", "--csv"})
    EXPECT_NE(r.out.find(option), std::string::npos) << option;
  EXPECT_EQ(Run({"search", "--help"}).status, 0);
  EXPECT_EQ(Run({"show", "--help"}).status, 0);
}

TEST_F(Cli, RunWritesTheResultFileThatShowReadsBack) {
  const std::string dpl = Path("x.dpl"), csv = Path("x.csv");
  Result r = Run({"run", "exact", "--max-m", "3", "--max-sigma", "4", "--iterations", "2", "--seed",
                  "7", "--out", dpl, "--csv", csv});
  ASSERT_EQ(r.status, 0) << r.err;
  // 36 bytes come before the cells, then 14 values of 8 bytes for each of the 3 × 3 cells (m 1..3,
  // sigma 2..4): 36 + 9 × 14 × 8 = 1044 bytes.
  EXPECT_EQ(fs::file_size(dpl), 36u + 3 * 3 * 14 * 8);
  // With --seed 7 every algorithm must agree, so the German mismatch phrase must not appear
  // anywhere in stdout.
  EXPECT_EQ(r.out.find("hat falsches Ergebnis"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Ben\u00f6tigte Zeit: "), std::string::npos);
  // The summary line is matched whole, between newlines and with its trailing "; ", so any change
  // to its form fails here.
  EXPECT_NE(r.out.find("\nDurchsuchter Text: 2 MiB; \n"), std::string::npos) << r.out;

  const std::string lines = Slurp(csv);
  // rfind with position 0 is a prefix test: the header must open the file.
  EXPECT_EQ(lines.rfind("m,sigma,Pos,Naiver Algorithmus,", 0), 0u) << lines;
  // One header line plus one line per cell of the 3 × 3 grid gives 10 newlines.
  EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 1 + 3 * 3);

  // show reads back the file just written; its header fields and the grid row for sigma 4 must
  // reflect the run's settings.
  r = Run({"show", dpl});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("Search kind:  0 (Einfache Suche)"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("MaxM:         3\nMaxSigma:     4\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("sigma   4 | "), std::string::npos);
  EXPECT_NE(r.out.find("Durchsuchter Text: 2 MiB; "), std::string::npos);

  // The file keeps the means: the same grid and best algorithms, but no verdicts.
  r = Run({"show", dpl, "--csv"});
  EXPECT_EQ(r.status, 0);
  // Keeps each line up to, but not including, its 17th comma, that is its first 17 fields. A line
  // with fewer commas is kept whole, because find then returns npos and substr(0, npos) takes
  // everything. The verdict fields beyond are cut off, since only show fills them.
  auto means = [](const std::string& csvText) {
    std::istringstream in(csvText);
    std::string out, line;
    while (std::getline(in, line)) {
      std::size_t at = 0;
      for (int comma = 0; comma < 2 + 14 + 1 && at != std::string::npos; ++comma)
        at = line.find(',', at + 1);
      out += line.substr(0, at) + '\n';
    }
    return out;
  };
  // The leading fields of the run's own CSV and of the CSV that show rebuilds from the file must
  // match line for line.
  EXPECT_EQ(means(r.out), means(lines));
  // show marks the verdict as "undetermined" with two empty fields after it, while the run's CSV
  // never contains that word.
  EXPECT_NE(r.out.find(",undetermined,,\n"), std::string::npos) << r.out;
  EXPECT_EQ(lines.find("undetermined"), std::string::npos) << lines;
}

// --cell 3 4 limits measuring to m = 3, sigma = 4, yet the CSV still has a row for every cell of
// the grid.
TEST_F(Cli, RunOfOneCellMeasuresThatCellOnly) {
  const std::string dpl = Path("c.dpl"), csv = Path("c.csv");
  const Result r = Run({"run", "approx", "--cell", "3", "4", "--text-size", "10KB", "--iterations",
                        "2", "--seed", "3", "--out", dpl, "--csv", csv});
  ASSERT_EQ(r.status, 0) << r.err;
  // Only the measured cell counts toward the summary: 2 iterations over a 10KB text give the 20
  // KiB reported.
  EXPECT_NE(r.out.find("\nDurchsuchter Text: 20 KiB; \n"), std::string::npos) << r.out;
  std::istringstream lines(Slurp(csv));
  std::string line;
  std::getline(lines, line);  // header
  int rows = 0;
  while (std::getline(lines, line)) {
    ++rows;
    // The measured cell is the one row starting "3,4,"; every other row must carry the run of zero
    // times.
    const bool measured = line.rfind("3,4,", 0) == 0;
    // Four times, then the best algorithm: a cell left out has only zero times.
    EXPECT_EQ(line.rfind(",0,0,0,0,") != std::string::npos, !measured) << line;
  }
  // 3 × 3 grid rows after the header.
  EXPECT_EQ(rows, 3 * 3);
}

// Each bad command line must exit with status 2 and name the offending option or word on stderr.
// The --out file must never be created, so nothing is checked or written before all arguments have
// been accepted.
TEST_F(Cli, UsageErrorsNameTheOptionAndWriteNothing) {
  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  const std::string out = Path("never.dpl");
  // The ranges quoted here are the accepted bounds: m 1..400, sigma 2..254, algorithm entries
  // 0..13. --disable and --algorithm refuse 14, and --cell checks its sigma against the same
  // bounds as --max-sigma.
  const Case cases[] = {
      {{"run", "exact", "--max-m", "401", "--out", out},
       "--max-m expects a whole number in 1..400"},
      {{"run", "exact", "--max-sigma", "1", "--out", out},
       "--max-sigma expects a whole number in 2..254"},
      {{"run", "exact", "--iterations", "x", "--out", out}, "--iterations"},
      {{"run", "exact", "--text-size", "2GB", "--out", out}, "--text-size"},
      {{"run", "exact", "--disable", "3,14", "--out", out},
       "--disable expects a whole number in 0..13"},
      {{"run", "exact", "--bogus", "--out", out}, "unknown option --bogus"},
      {{"run", "exact", "--cell", "3", "255", "--out", out},
       "--cell expects a whole number in 2..254"},
      {{"run", "sideways"}, "unknown search kind"},
      {{"frobnicate"}, "unknown command"},
      {{"search", "exact", "--algorithm", "14", "--text", out, "--pattern", out}, "0..13"},
  };
  for (const Case& c : cases) {
    const Result r = Run(c.args);
    EXPECT_EQ(r.status, 2) << c.message;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    // The same path serves every case, so one stray write by any case would fail all the later
    // checks.
    EXPECT_FALSE(fs::exists(out));
  }
}

TEST_F(Cli, ShowRefusesFilesTheReaderRefuses) {
  // Two bytes are too few for any result header, so the reader has to reject the file as not a
  // result file at all.
  Write("short.dpl", "ab");
  // A 12-byte header that the reader reports as MaxM=2147483647, which is far beyond 400, so it
  // has to be refused before any grid is read.
  Write("huge.dpl", std::string("\0\0\0\0\xff\xff\xff\x7f\x14\0\0\0", 12));
  struct Case {
    const char* name;
    const char* message;
  };
  for (const Case c : {Case{"short.dpl", "Keine Datei zur einfachen Mustersuche"},
                       Case{"huge.dpl", "MaxM=2147483647"},
                       Case{"absent.dpl", "kann nicht ge\u00f6ffnet werden"}}) {
    // absent.dpl is never written, so this case tests the open failure; every refusal uses status
    // 2.
    const Result r = Run({"show", Path(c.name)});
    EXPECT_EQ(r.status, 2) << c.name;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
}

// Hits are 1-based start positions and overlaps count: "AA" occurs in "AAAA" at 1, 2 and 3.
// Entries 0 and 1 must print the same list.
TEST_F(Cli, SearchPrintsEveryHit) {
  Write("text", "AAAA");
  Write("pattern", "AA");
  for (const char* entry : {"0", "1"}) {
    const Result r = Run({"search", "exact", "--algorithm", entry, "--text", Path("text"),
                          "--pattern", Path("pattern")});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "1\n2\n3\n");
  }
  // Any byte values, zero included.
  Write("text", std::string("\0\xff\0\xff\0", 5));
  Write("pattern", std::string("\0\xff", 2));
  Result r = Run({"search", "exact", "--algorithm", "1", "--text", Path("text"), "--pattern",
                  Path("pattern"), "--repeat", "5"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "1\n3\n");
  // --repeat sends a timing line to stderr, which must start with "time_ns: ", while stdout keeps
  // only the hits.
  EXPECT_EQ(r.err.rfind("time_ns: ", 0), 0u) << r.err;
}

// Status 3 means the algorithm refused the input, and status 2 means a file could not be read.
TEST_F(Cli, SearchExitStatuses) {
  Write("text", std::string(100, 'A'));
  Write("long", std::string(33, 'A'));
  Write("empty", "");
  Result r = Run(
      {"search", "exact", "--algorithm", "11", "--text", Path("text"), "--pattern", Path("long")});
  EXPECT_EQ(r.status, 3);
  EXPECT_NE(r.err.find("Shift-Or"), std::string::npos) << r.err;
  r = Run(
      {"search", "exact", "--algorithm", "0", "--text", Path("text"), "--pattern", Path("empty")});
  EXPECT_EQ(r.status, 3);
  r = Run(
      {"search", "exact", "--algorithm", "0", "--text", Path("absent"), "--pattern", Path("long")});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("kann nicht ge\u00f6ffnet werden"), std::string::npos);
}

// Each kind writes a file of its own size and show names the kind. Multi: 40 header bytes plus 1
// sigma × 2 m × 9 entries × 8 bytes = 184. Approx: 40 + 2 sigma (2..3) × 4 m × 4 entries × 8 =
// 296.
TEST_F(Cli, MultiAndApproximateRunsWriteTheirKindsFiles) {
  struct Case {
    std::vector<std::string> args;
    std::size_t size;
    const char* kind;
  };
  const Case cases[] = {
      {{"run", "multi", "--count", "3", "--max-m", "2", "--max-sigma", "2"},
       40 + 1 * 2 * 9 * 8,
       "Search kind:  1 (Mehrfache Suche)"},
      {{"run", "approx", "--error-quote", "50", "--max-m", "4", "--max-sigma", "3"},
       40 + 2 * 4 * 4 * 8,
       "Search kind:  2 (Unscharfe Suche)"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.args;
    // The same short, seeded settings are appended to both cases so the runs stay fast and
    // repeatable.
    for (const char* a : {"--iterations", "1", "--text-size", "10KB", "--seed", "5", "--out"})
      args.push_back(a);
    args.push_back(Path("k.dpl"));
    Result r = Run(args);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.find("hat falsches Ergebnis"), std::string::npos) << r.out;
    EXPECT_EQ(fs::file_size(Path("k.dpl")), c.size);
    r = Run({"show", Path("k.dpl")});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find(c.kind), std::string::npos) << r.out;
  }
  // --count belongs to the multi kind, so exact refuses it. An error quote of 91 is refused, while
  // 50 above was accepted.
  EXPECT_EQ(Run({"run", "exact", "--count", "3"}).status, 2);
  EXPECT_EQ(Run({"run", "approx", "--error-quote", "91"}).status, 2);
}

// Two copies of one pattern must both be reported. With --sorted the output lists pattern index
// and position, ordered by position and then by index, so all 9 multi entries print the same text.
TEST_F(Cli, SearchMultiAndApproxAgreeAcrossTheirEntries) {
  Write("text", "AAAA");
  Write("p", "AA");
  for (int entry = 0; entry < 9; ++entry) {
    const Result r =
        Run({"search", "multi", "--algorithm", std::to_string(entry), "--text", Path("text"),
             "--pattern", Path("p"), "--pattern", Path("p"), "--sorted"});
    EXPECT_EQ(r.status, 0) << entry << r.err;
    EXPECT_EQ(r.out, "0 1\n1 1\n0 2\n1 2\n0 3\n1 3\n") << entry;
  }
  Write("text", "ABXCD");
  Write("p", "ABCD");
  for (int entry = 0; entry < 4; ++entry) {
    const Result r =
        Run({"search", "approx", "--algorithm", std::to_string(entry), "--text", Path("text"),
             "--pattern", Path("p"), "--error", "1", "--bound-kind", "0"});
    EXPECT_EQ(r.status, 0) << entry << r.err;
    EXPECT_EQ(r.out, "5 1\n") << entry;
  }
  // k = m is refused as not run.
  EXPECT_EQ(Run({"search", "approx", "--algorithm", "0", "--text", Path("text"), "--pattern",
                 Path("p"), "--error", "4", "--bound-kind", "0"})
                .status,
            3);
}

// A 400 × 254 grid with 50 iterations cannot finish during the test. The samples file gets its
// first bytes after the first cell, so SIGINT then reaches a run that is measuring.
TEST_F(Cli, InterruptEndsTheRunAfterTheCellAndWritesNothing) {
  const std::string dpl = Path("x.dpl");
  const pid_t pid =
      Start({"run", "exact", "--max-m", "400", "--max-sigma", "254", "--text-size", "10KB",
             "--iterations", "50", "--out", dpl, "--samples", Path("samples.csv")});
  WaitUntilWritten(Path("samples.csv"));
  ::kill(pid, SIGINT);
  const Result r = Wait(pid);
  // 130 is 128 + SIGINT, the usual status for an interrupt. The run has to stop without writing
  // the result file or printing the time summary.
  EXPECT_EQ(r.status, 130) << r.err;
  EXPECT_FALSE(fs::exists(dpl));
  EXPECT_EQ(r.out.find("Ben\u00f6tigte Zeit"), std::string::npos);
}

}  // namespace
}  // namespace mb
