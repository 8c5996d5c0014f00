// matchbench-cli detail and show FILE.det end to end: the real executable.

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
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
using CliDetail = test::CliTest;

std::size_t Lines(const std::string& text) {
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

TEST_F(CliDetail, MeasurementWritesTheFileThatShowReadsBack) {
  const std::string det = Path("x.det"), bmp = Path("x.bmp"), png = Path("y.png");
  // Sigma 2..5 at m = 3, algorithms 1 and 13 left out, three cycles.
  Result r =
      Run({"detail",      "exact", "--modus",  "1", "--var-value", "5",    "--const-value", "3",
           "--text-size", "10KB",  "--cycles", "3", "--disable",   "1,13", "--seed",        "7",
           "--out",       det,     "--chart",  bmp});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out.rfind("cycle 1/3: 48 samples in all, ", 0), 0u) << r.out;
  EXPECT_NE(r.out.find("\ncycle 3/3: 144 samples in all, "), std::string::npos) << r.out;
  EXPECT_EQ(Lines(r.out), 3u);
  // 14 algorithms at 5 points, 12 of them with 3 samples at sigma 2..5.
  EXPECT_EQ(fs::file_size(det), 20u + 4 * 14 * 5 + 4 * 3 * 12 * 4);
  EXPECT_EQ(Slurp(bmp).substr(0, 2), "BM");

  r = Run({"show", det});
  ASSERT_EQ(r.status, 0) << r.err;
  for (const char* line :
       {"Search kind:  0 (Einfache Suche)\n", "Modus:        1 (Musterl\u00e4nge konstant)\n",
        "VarValue:     5 (max. Alphabetgr\u00f6\u00dfe)\n",
        "ConstValue:   3 (konst. Musterl\u00e4nge)\n", "TextSize:     10240 (10kb)\n",
        "Samples:      144\n", "sigma |", "\n    5 |", "  13 = BNDM\n"})
    EXPECT_NE(r.out.find(line), std::string::npos) << line << r.out;
  EXPECT_EQ(r.out.find("\n    1 |"), std::string::npos);  // sigma starts at 2

  r = Run({"show", det, "--csv"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out.rfind("sigma,Pos,Naiver Algorithmus,", 0), 0u) << r.out;
  EXPECT_EQ(Lines(r.out), 1u + 4);
  EXPECT_NE(r.out.find("\n2,"), std::string::npos);
  // Left-out algorithms have no median.
  const std::string row = r.out.substr(r.out.find("\n5,") + 1);
  EXPECT_EQ(row.substr(row.rfind(',')), ",0\n");
  EXPECT_EQ(row.substr(row.find(',', 2), 3), ",0,") << row;

  r = Run({"show", det, "--chart", png});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Slurp(png).substr(1, 3), "PNG");
}

TEST_F(CliDetail, ApproximateAndMultiPatternKinds) {
  const std::string det = Path("a.det");
  Result r = Run({"detail", "approx", "--var-value", "4", "--const-value", "4", "--error-quote",
                  "25", "--text-size", "1024", "--cycles", "1", "--out", det});
  ASSERT_EQ(r.status, 0) << r.err;
  r = Run({"show", det});
  EXPECT_NE(r.out.find("ErrorQuote:   25\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Search kind:  2 (Unscharfe Suche)"), std::string::npos) << r.out;

  r = Run({"detail", "multi", "--var-value", "2", "--count", "3", "--text-size", "1024", "--cycles",
           "1", "--out", det});
  ASSERT_EQ(r.status, 0) << r.err;
  r = Run({"show", det});
  EXPECT_NE(r.out.find("Count:        3\n"), std::string::npos) << r.out;
}

TEST_F(CliDetail, UsageErrorsNameTheOptionAndWriteNothing) {
  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  const std::string out = Path("never.det");
  const Case cases[] = {
      {{"detail", "exact", "--modus", "2"}, "--modus expects a whole number in 0..1"},
      {{"detail", "exact", "--var-value", "0"}, "--var-value expects a whole number in 1..400"},
      {{"detail", "exact", "--var-value", "401"}, "--var-value expects a whole number in 1..400"},
      {{"detail", "exact", "--const-value", "1"}, "--const-value expects a whole number in 2..254"},
      {{"detail", "exact", "--cycles", "0"}, "--cycles expects a whole number in 1..1000000"},
      {{"detail", "exact", "--text-size", "3MB"}, "--text-size"},
      {{"detail", "exact", "--count", "3"}, "unknown option --count"},
      {{"detail", "multi", "--count", "1"}, "--count expects a whole number in 2..10000"},
      {{"detail", "approx", "--error-quote", "91"},
       "--error-quote expects a whole number in 1..90"},
      {{"detail", "approx", "--disable", "4"}, "--disable expects a whole number in 0..3"},
      {{"detail", "sideways"}, "unknown search kind"},
      {{"detail"}, "missing search kind"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.args;
    if (args.size() > 2) args.insert(args.end(), {"--out", out});
    const Result r = Run(args);
    EXPECT_EQ(r.status, 2) << c.message;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(out));
  }
  EXPECT_EQ(Run({"detail", "--help"}).status, 0);
}

TEST_F(CliDetail, ShowRefusesFilesTheReaderRefuses) {
  Write("short.det", std::string("\x64\0\0\0\0\0\0\0", 8));
  Write("kind.det", std::string("\x07\0\0\0", 4));
  struct Case {
    const char* name;
    const char* message;
  };
  for (const Case c :
       {Case{"short.det", "unvollst\u00e4ndig"}, Case{"kind.det", "Keine Detaildatei (Kennzahl 7)"},
        Case{"absent.det", "kann nicht ge\u00f6ffnet werden"}}) {
    const Result r = Run({"show", Path(c.name)});
    EXPECT_EQ(r.status, 2) << c.name;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
}

TEST_F(CliDetail, InterruptEndsAfterTheCycleAndSavesIt) {
  const std::string det = Path("x.det");
  const pid_t pid = Start({"detail", "exact", "--modus", "1", "--var-value", "400", "--text-size",
                           "10KB", "--cycles", "1000000", "--out", det});
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  ::kill(pid, SIGINT);
  const Result r = Wait(pid);
  EXPECT_EQ(r.status, 130) << r.err;
  ASSERT_TRUE(fs::exists(det));
  const std::size_t cycles = Lines(r.out);
  ASSERT_GE(cycles, 1u);
  EXPECT_NE(r.out.find("cycle " + std::to_string(cycles) + "/1000000: "), std::string::npos);
  // Only complete cycles: every algorithm once at each of sigma = 2..400 per cycle.
  const Result shown = Run({"show", det});
  EXPECT_NE(shown.out.find("Samples:      " + std::to_string(cycles * 14 * 399) + "\n"),
            std::string::npos)
      << shown.out;
}

}  // namespace
}  // namespace mb
