// matchbench-cli compare end to end: a run against itself, against a copy
// with one algorithm slowed down (.dpl and JSON), against copies with the
// machine's drift and per-cell noise, across file kinds and grid sizes, the
// refusals, and the diff map against the exported map.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "algorithms/exact_catalogue.h"
#include "cli_harness.h"
#include "results/diff_map.h"

namespace mb {
namespace {

using test::Result;

constexpr int kExactAlgorithms = 14;
constexpr std::size_t kExactHeader = 36;

class CliCompare : public test::CliTest {
 protected:
  // m 1..3, sigma 2..3, 3 iterations: a.dpl and a.json of one run.
  void RunBase() {
    const Result r = Run({"run", "exact", "--max-m", "3", "--max-sigma", "3", "--iterations", "3",
                          "--seed", "7", "--out", Path("a.dpl"), "--json", Path("a.json")});
    ASSERT_EQ(r.status, 0) << r.err;
  }

  static int64_t Get(const std::string& bytes, std::size_t at) {
    int64_t v = 0;
    std::memcpy(&v, bytes.data() + at, sizeof v);
    return v;
  }
  static void Put(std::string& bytes, std::size_t at, int64_t v) {
    std::memcpy(bytes.data() + at, &v, sizeof v);
  }
};

std::string FirstLine(const std::string& text) {
  return text.substr(0, text.find('\n'));
}

// Width, height and pixel (x, y) of a 24-bit bottom-up BMP.
struct TBmp {
  std::string bytes;
  int32_t Word(std::size_t at) const {
    int32_t v = 0;
    std::memcpy(&v, bytes.data() + at, sizeof v);
    return v;
  }
  int32_t Width() const { return Word(18); }
  int32_t Height() const { return Word(22); }
  bool Black(int32_t x, int32_t y) const { return Pixel(x, y) == TColor{0, 0, 0}; }
  TColor Pixel(int32_t x, int32_t y) const {
    const std::size_t row = (static_cast<std::size_t>(Width()) * 3 + 3) / 4 * 4;
    const std::size_t at = static_cast<std::size_t>(Word(10)) +
                           static_cast<std::size_t>(Height() - 1 - y) * row +
                           static_cast<std::size_t>(x) * 3;
    const auto byte = [&](std::size_t i) { return static_cast<uint8_t>(bytes[at + i]); };
    return {byte(2), byte(1), byte(0)};
  }
};

TEST_F(CliCompare, AFileAgainstItself) {
  RunBase();
  for (const char* file : {"a.dpl", "a.json"}) {
    SCOPED_TRACE(file);
    const Result r = Run({"compare", Path(file), Path(file), "--fail-if-slower", "5"});
    ASSERT_EQ(r.status, 0) << r.err << r.out;
    // A .dpl counts every cell as decided; the JSON has its verdicts.
    if (std::string(file) == "a.dpl") {
      EXPECT_EQ(FirstLine(r.out), "cells: 6, decided in both: 6, same winner: 6");
    }
    int decided = 0, same = 0;
    ASSERT_EQ(std::sscanf(r.out.c_str(), "cells: 6, decided in both: %d, same winner: %d", &decided,
                          &same),
              2)
        << r.out;
    EXPECT_EQ(decided, same);
    EXPECT_NE(r.out.find("left out: 0 cells of A, 0 cells of B\n"), std::string::npos);
    EXPECT_EQ(r.out.find("machine and build differ"), std::string::npos);
    EXPECT_NE(r.out.find("slower than 1.050: none\n"), std::string::npos);
    EXPECT_NE(r.out.find("winner changed in 0 cells\n"), std::string::npos);
    // Every algorithm: ratio 1, and with samples unchanged.
    EXPECT_EQ(r.out.find("slower ("), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("faster"), std::string::npos) << r.out;
    std::size_t ones = 0;
    for (std::size_t at = r.out.find("  1.000  x/1.000  "); at != std::string::npos;
         at = r.out.find("  1.000  x/1.000  ", at + 1))
      ++ones;
    EXPECT_EQ(ones, static_cast<std::size_t>(kExactAlgorithms)) << r.out;
  }
  // A .dpl against the JSON of the same run: the same means, no samples.
  const Result r = Run({"compare", Path("a.dpl"), Path("a.json"), "--csv", Path("c.csv")});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("drift: B/A 1.000 "), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("slower\n"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("faster"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("B: " + Path("a.json") + ": exact, m 1..3, sigma 2..3"), std::string::npos);
  EXPECT_NE(r.out.find("machine and build differ"), std::string::npos);  // a .dpl has none
  const std::string csv = Slurp(Path("c.csv"));
  EXPECT_EQ(csv.substr(0, csv.find('\n')),
            "m,sigma,algorithm,time_a_ns,time_b_ns,ratio,significant");
  EXPECT_NE(csv.find("\n1,2,Pos,"), std::string::npos) << csv;
  EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 1 + 6 * kExactAlgorithms) << csv;
  EXPECT_NE(csv.find(",1,\n"), std::string::npos) << csv;  // ratio 1, no test
}

TEST_F(CliCompare, OneAlgorithmMadeSlower) {
  RunBase();
  std::string a = Slurp(Path("a.dpl"));
  ASSERT_EQ(a.size(), kExactHeader + 6 * kExactAlgorithms * 8);
  auto at = [](int cell, int alg) {
    return kExactHeader + (static_cast<std::size_t>(cell) * kExactAlgorithms + alg) * 8;
  };
  // The algorithm that wins most cells is slowed down; its cells change
  // their winner where the runner-up is within 1.5 times.
  std::vector<int> winner(6);
  std::map<int, int> wins;
  for (int cell = 0; cell < 6; ++cell) {
    int best = -1;
    for (int alg = 0; alg < kExactAlgorithms; ++alg) {
      const int64_t t = Get(a, at(cell, alg));
      if (t > 0 && (best < 0 || t < Get(a, at(cell, best)))) best = alg;
    }
    winner[static_cast<std::size_t>(cell)] = best;
    ++wins[best];
  }
  int slow = winner[0];
  for (const auto& [alg, n] : wins)
    if (n > wins[slow]) slow = alg;
  std::string b = a;
  std::vector<int> changed;  // cells, file order (sigma 2: m 1..3, sigma 3: m 1..3)
  for (int cell = 0; cell < 6; ++cell) {
    const int64_t t = std::llround(static_cast<double>(Get(a, at(cell, slow))) * 1.5);
    Put(b, at(cell, slow), t);
    if (winner[static_cast<std::size_t>(cell)] != slow) continue;
    for (int alg = 0; alg < kExactAlgorithms; ++alg)
      if (alg != slow && Get(b, at(cell, alg)) > 0 && Get(b, at(cell, alg)) < t) {
        changed.push_back(cell);
        break;
      }
  }
  Write("b.dpl", b);

  Result r = Run({"compare", Path("a.dpl"), Path("b.dpl"), "--fail-if-slower", "5", "--map",
                  Path("diff.bmp")});
  EXPECT_EQ(r.status, 1) << r.err << r.out;
  // The slowed algorithm is named with its ratio, and no other.
  const std::size_t line = r.out.find("slower than 1.050: ");
  ASSERT_NE(line, std::string::npos) << r.out;
  const std::string verdict = r.out.substr(line, r.out.find('\n', line) - line);
  EXPECT_NE(verdict.find(" 1.500"), std::string::npos) << verdict;
  EXPECT_EQ(verdict.find(','), std::string::npos) << verdict;
  EXPECT_NE(r.out.find("winner changed in " + std::to_string(changed.size()) + " cells"),
            std::string::npos)
      << r.out;

  // The diff map has the exported map's size; changed cells are outlined
  // (cells of 166 pixels from (60, 40); sigma 3 is the top row).
  ASSERT_EQ(Run({"show", Path("a.dpl"), "--map", Path("map.bmp")}).status, 0);
  const TBmp diff{Slurp(Path("diff.bmp"))}, map{Slurp(Path("map.bmp"))};
  ASSERT_GT(diff.bytes.size(), 54u);
  EXPECT_EQ(diff.Width(), map.Width());
  EXPECT_EQ(diff.Height(), map.Height());
  for (int cell = 0; cell < 6; ++cell) {
    const int m = cell % 3 + 1, sigma = cell / 3 + 2;
    const int32_t left = 60 + (m - 1) * 166, top = 40 + (3 - sigma) * 166;
    const bool outlined = diff.Black(left, top + 80) && diff.Black(left + 1, top + 80);
    EXPECT_EQ(outlined, std::find(changed.begin(), changed.end(), cell) != changed.end())
        << "m " << m << " sigma " << sigma;
  }

  // The same in JSON: the samples of one algorithm scaled by 1.5; its
  // interval over the cells lies beyond 5 %.
  std::string json = Slurp(Path("a.json"));
  const std::string key = "\"run_name\": \"exact/";
  std::string slowName;
  {
    // The name of the slowed algorithm, from the .dpl comparison's line.
    const std::string afterColon = verdict.substr(std::strlen("slower than 1.050: "));
    slowName = afterColon.substr(0, afterColon.rfind(' '));
  }
  const std::string prefix = key + slowName + "/";
  int scaled = 0;
  for (std::size_t p = json.find(prefix); p != std::string::npos; p = json.find(prefix, p + 1)) {
    const std::size_t field = json.find("\"real_time\": ", p) + std::strlen("\"real_time\": ");
    const std::size_t end = json.find(',', field);
    const double value = std::stod(json.substr(field, end - field));
    json.replace(field, end - field, std::to_string(value * 1.5));
    ++scaled;
  }
  ASSERT_GT(scaled, 6 * 3) << slowName;  // samples and aggregates
  Write("b.json", json);
  r = Run({"compare", Path("a.json"), Path("b.json"), "--fail-if-slower", "5", "--algorithm",
           std::to_string(slow)});
  EXPECT_EQ(r.status, 1) << r.err << r.out;
  EXPECT_NE(r.out.find(slowName), std::string::npos);
  EXPECT_NE(r.out.find("  slower\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("slower than 1.050: " + slowName + " 1.500"), std::string::npos) << r.out;
  // Beyond the change's size the check passes.
  r = Run({"compare", Path("a.json"), Path("b.json"), "--fail-if-slower", "60"});
  EXPECT_EQ(r.status, 0) << r.err << r.out;
}

// Each time in a JSON run (samples and aggregates) multiplied by
// factor(algorithm, m, sigma).
std::string ScaledJson(std::string json, const std::function<double(int, int, int)>& factor) {
  const std::string family = "\"family_index\": ", run = "\"run_name\": \"",
                    time = "\"real_time\": ";
  for (std::size_t p = json.find(family); p != std::string::npos; p = json.find(family, p + 1)) {
    const int alg = std::stoi(json.substr(p + family.size()));
    const std::size_t name = json.find(run, p) + run.size();
    const std::string runName = json.substr(name, json.find('"', name) - name);
    const int m = std::stoi(runName.substr(runName.rfind("/m:") + 3));
    const int sigma = std::stoi(runName.substr(runName.rfind("/sigma:") + 7));
    const std::size_t field = json.find(time, name) + time.size();
    const std::size_t end = json.find(',', field);
    const double value = std::stod(json.substr(field, end - field));
    json.replace(field, end - field, std::to_string(value * factor(alg, m, sigma)));
  }
  return json;
}

// Up to +-1 % per algorithm and cell, the same on every build.
double CellNoise(int alg, int m, int sigma) {
  uint32_t h = 2166136261u;
  for (const int v : {alg, m, sigma}) h = (h ^ static_cast<uint32_t>(v)) * 16777619u;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  h ^= h >> 15;
  return 1 + 0.02 * (static_cast<double>(h % 10000) / 10000 - 0.5);
}

// The line of the algorithm table that starts with name.
std::string TableLine(const std::string& out, const std::string& name) {
  const std::size_t at = out.find("\n" + name + "  ");
  if (at == std::string::npos) return "";
  return out.substr(at + 1, out.find('\n', at + 1) - at - 1);
}

// The catalogue's names, as the comparison's table prints them.
const TAlgorithmNames<TSimpleKind>& kExactNames = SimpleAlgorithmNames;

TEST_F(CliCompare, TheMachinesDriftIsNoChange) {
  RunBase();
  const std::string json = Slurp(Path("a.json"));
  struct Case {
    double drift;
    int changed;  // -1: none
  };
  // Horspool (unrolled) 10 % slower on top of the drift, either way.
  const Case cases[] = {{1.04, -1}, {1.04, 7}, {0.96, 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "drift " << c.drift << ", changed " << c.changed);
    Write("b.json", ScaledJson(json, [&](int alg, int m, int sigma) {
            return c.drift * CellNoise(alg, m, sigma) * (alg == c.changed ? 1.10 : 1);
          }));
    const Result r = Run({"compare", Path("a.json"), Path("b.json"), "--fail-if-slower", "3"});
    EXPECT_EQ(r.status, c.changed >= 0 ? 1 : 0) << r.err << r.out;
    const std::size_t drift = r.out.find("\ndrift: B/A ");
    ASSERT_NE(drift, std::string::npos) << r.out;
    EXPECT_NEAR(std::stod(r.out.substr(drift + 12)), c.drift, 0.006) << r.out;
    for (int alg = 0; alg < kExactAlgorithms; ++alg) {
      const std::string line = TableLine(r.out, kExactNames[alg]);
      ASSERT_FALSE(line.empty()) << kExactNames[alg] << "\n" << r.out;
      const std::string change = alg == c.changed ? "  slower" : "  unchanged";
      EXPECT_EQ(line.substr(line.size() - change.size()), change) << line;
    }
    EXPECT_NE(r.out.find(c.changed >= 0 ? "slower than 1.030: Horspool (unrolled) 1.1"
                                        : "slower than 1.030: none\n"),
              std::string::npos)
        << r.out;
  }
}

TEST_F(CliCompare, AnEntryThatMovedInPlacesIsFlagged) {
  RunBase();
  // The naive entry 20 % slower in one cell and faster in another of six,
  // the machine 4 % slower: the same run as far as the entry's median goes.
  Write("b.json", ScaledJson(Slurp(Path("a.json")), [](int alg, int m, int sigma) {
          double f = 1.04 * CellNoise(alg, m, sigma);
          if (alg == 1 && m == 1 && sigma == 2) f *= 1.2;
          if (alg == 1 && m == 3 && sigma == 3) f /= 1.2;
          return f;
        }));
  const Result r = Run({"compare", Path("a.json"), Path("b.json"), "--fail-if-slower", "3"});
  EXPECT_EQ(r.status, 0) << r.err << r.out;
  const std::string naive = TableLine(r.out, "Naiver Algorithmus");
  EXPECT_NE(naive.find("  33.3 %  unchanged  placement?"), std::string::npos) << naive;
  EXPECT_NE(r.out.find("\nplacement?: "), std::string::npos) << r.out;
  EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '?'), 2) << r.out;  // the naive entry only
}

TEST_F(CliCompare, TheDiffMapOfTwoJsonRunsColoursEachCellByBOverA) {
  RunBase();
  // Horspool (unrolled) 1.5 times slower in B, every other entry as in A.
  constexpr int kSlowed = 7;
  Write("b.json", ScaledJson(Slurp(Path("a.json")),
                             [](int alg, int, int) { return alg == kSlowed ? 1.5 : 1.0; }));
  struct Case {
    int algorithm;
    TColor colour;
  };
  const Case cases[] = {{kSlowed, DiffColor(1.5)}, {0, kDiffNeutral}};
  for (const Case& c : cases) {
    SCOPED_TRACE(kExactNames[c.algorithm]);
    const Result r = Run({"compare", Path("a.json"), Path("b.json"), "--algorithm",
                          std::to_string(c.algorithm), "--map", Path("diff.bmp")});
    ASSERT_EQ(r.status, 0) << r.err << r.out;
    const TBmp diff{Slurp(Path("diff.bmp"))};
    ASSERT_GT(diff.bytes.size(), 54u);
    // The middle of each cell (166 pixels from (60, 40); sigma 3 is the top row).
    for (int m = 1; m <= 3; ++m)
      for (int sigma = 2; sigma <= 3; ++sigma) {
        const TColor p = diff.Pixel(60 + (m - 1) * 166 + 83, 40 + (3 - sigma) * 166 + 83);
        EXPECT_NEAR(p.R, c.colour.R, 2) << "m " << m << " sigma " << sigma;
        EXPECT_NEAR(p.G, c.colour.G, 2) << "m " << m << " sigma " << sigma;
        EXPECT_NEAR(p.B, c.colour.B, 2) << "m " << m << " sigma " << sigma;
      }
  }
  // The slower colour is the red end of the scale.
  EXPECT_GT(DiffColor(1.5).R, DiffColor(1.5).B);
}

TEST_F(CliCompare, GridsOfDifferentSizeAndMismatchedFiles) {
  RunBase();
  Result r = Run({"run", "exact", "--max-m", "4", "--max-sigma", "2", "--iterations", "1", "--seed",
                  "7", "--out", Path("wide.dpl")});
  ASSERT_EQ(r.status, 0) << r.err;
  r = Run({"compare", Path("a.dpl"), Path("wide.dpl")});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(FirstLine(r.out).substr(0, 10), "cells: 3, ");
  EXPECT_NE(r.out.find("left out: 3 cells of A, 1 cells of B (compared: m 1..3, sigma 2..2)"),
            std::string::npos)
      << r.out;

  // Kinds never match; settings only with --force.
  r = Run({"run", "multi", "--max-m", "2", "--max-sigma", "3", "--iterations", "1", "--count", "2",
           "--out", Path("multi.dpl")});
  ASSERT_EQ(r.status, 0) << r.err;
  r = Run({"run", "exact", "--max-m", "3", "--max-sigma", "3", "--iterations", "1", "--text-size",
           "10KB", "--out", Path("small.dpl")});
  ASSERT_EQ(r.status, 0) << r.err;
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* message;
  };
  const Case cases[] = {
      {{Path("a.dpl"), Path("multi.dpl")}, 2, "different kinds: A exact, B multi"},
      {{Path("a.json"), Path("multi.dpl"), "--force"}, 2, "different kinds"},
      {{Path("a.dpl"), Path("small.dpl")}, 2, "the text sizes differ: A 100kb, B 10kb"},
      {{Path("a.dpl"), Path("small.dpl"), "--force"}, 0, "compared as --force asks"},
      {{Path("a.dpl"), Path("missing.dpl")}, 2, "missing.dpl"},
      {{Path("a.dpl")}, 2, "expected two result files"},
      {{Path("a.dpl"), Path("a.dpl"), "--algorithm", "14"}, 2, "--algorithm takes 0..13"},
      {{Path("a.dpl"), Path("a.dpl"), "--fail-if-slower", "x"}, 2, "--fail-if-slower"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"compare"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    r = Run(args);
    EXPECT_EQ(r.status, c.status) << c.message << "\n" << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    if (c.status == 2) {
      EXPECT_EQ(r.out, "") << c.message;
    }
  }
  Write("broken.json", "{\"context\": {\"kind\": \"exact\"}}");
  r = Run({"compare", Path("a.json"), Path("broken.json")});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("not a MatchBench JSON result"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace mb
