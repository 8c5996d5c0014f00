// JSON results: the layout against a golden file, the round trip through the
// reader, the files the reader refuses, cancelled and failed writes, and
// Google Benchmark's own comparison tool on our files.

#include "results/json_results.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "algorithms/kind_registry.h"
#include "results/result_file.h"
#include "temp_dir.h"

namespace mb {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t N = TSimpleKind::N;
using TRow = std::array<int64_t, N>;

// Algorithms that take part in the constructed run: Pos, Horspool (unrolled), Shift-Or.
constexpr int kPos = 0, kHorspool = 7, kShiftOr = 11;

TRow Row(int64_t pos, int64_t horspool, int64_t shiftOr) {
  TRow row{};
  row[kPos] = pos;
  row[kHorspool] = horspool;
  row[kShiftOr] = shiftOr;
  return row;
}

struct TConstructedCell {
  int32_t M, Sigma;
  std::vector<TRow> Rows;
  std::vector<int64_t> Hits;  // per row, -1 without a reference list
  std::array<int64_t, N> Peak;
};

// A small exact run of 6 iterations over m 1..2, sigma 2..3 with three
// algorithms: a decided cell with hits, a tied cell without hit checking, a
// cell whose means end in .5 and in which Pos did not run once (with memory
// measured), and a cell left out.
class ConstructedRun {
 public:
  ConstructedRun() {
    info_.Kind = kSimpleKind;
    for (const char* name : CatalogueOf(kSimpleKind).Names) info_.Names.push_back(name);
    info_.Settings.MaxM = 2;
    info_.Settings.MaxSigma = 3;
    info_.Settings.Iterations = 6;
    info_.Settings.TextSize = 10240;
    info_.Settings.CreateText = 1;
    info_.Options.Warmup = 2;
    info_.Options.Order = TAlgorithmOrder::Rotate;
    info_.Options.Patterns = TPatternSource::Text;
    info_.Options.MeasureMemory = true;
    info_.CheckHits = true;
    enabled_.fill(false);
    enabled_[kPos] = enabled_[kHorspool] = enabled_[kShiftOr] = true;
    std::array<int64_t, N> none;
    none.fill(-1);
    std::array<int64_t, N> peak = none;
    peak[kHorspool] = 4096;
    peak[kShiftOr] = 0;
    cells_ = {
        {1,
         2,
         {Row(300, 100, 200), Row(301, 101, 201), Row(302, 99, 202), Row(303, 100, 203),
          Row(304, 102, 204), Row(305, 103, 206)},
         {3, 4, 3, 4, 3, 4},
         none},
        {2,
         2,
         {Row(1000, 100, 120), Row(1000, 120, 100), Row(1000, 100, 120), Row(1000, 120, 100),
          Row(1000, 100, 120), Row(1000, 120, 100)},
         {-1, -1, -1, -1, -1, -1},
         none},
        {1,
         3,
         {Row(30, 20, 10), Row(30, 20, 10), Row(0, 20, 10), Row(30, 20, 10), Row(30, 20, 10),
          Row(33, 21, 13)},
         {0, 0, 0, 0, 0, 0},
         peak},
    };
  }

  TJsonRunContext Context() const {
    TJsonRunContext c;
    c.Executable = "matchbench-cli";
    c.Seed = 7;
    c.Options = {{"cpu", "0"}, {"warmup", "2"}};
    TMachineInfo machine;
    machine.HostName = "testhost";
    machine.CpuModel = "Test CPU @ 3.00GHz";
    machine.Cpus = 2;
    machine.Mhz = 2999.6;
    machine.Caches = {{"Data", 1, 32768, 1}, {"Unified", 2, 524288, 2}};
    machine.LoadAverage = {0.5, 0.25, 0.125};
    c.Machine = machine;
    c.Date = "2026-01-02T03:04:05+01:00";
    return c;
  }

  // Feeds every cell to the statistics and the writer, as a run does.
  void Feed(TCellStatistics& statistics, IRunSink& writer, bool completed = true) const {
    statistics.Begin(info_);
    writer.Begin(info_);
    for (const TConstructedCell& cell : cells_) {
      std::vector<int64_t> times;
      for (const TRow& row : cell.Rows) times.insert(times.end(), row.begin(), row.end());
      TCellBatch batch;
      batch.M = cell.M;
      batch.Sigma = cell.Sigma;
      batch.Algorithms = N;
      batch.Times = times;
      batch.Hits = cell.Hits;
      batch.Enabled = std::span<const bool>(enabled_.data(), N);
      batch.Best = KindBestAlgorithm<TSimpleKind>(Means(cell), enabled_);
      statistics.Batch(batch);
      writer.Batch(batch);
      statistics.Memory(cell.M, cell.Sigma, cell.Peak);
      writer.Memory(cell.M, cell.Sigma, cell.Peak);
    }
    statistics.End(completed);
    writer.End(completed);
  }

  // The grid's means of a cell, as the run keeps them.
  TRow Means(const TConstructedCell& cell) const {
    TRow means{};
    for (std::size_t a = 0; a < N; ++a)
      if (enabled_[a]) means[a] = KindAverageTime<TSimpleKind>(cell.Rows, static_cast<int>(a));
    return means;
  }

  // Writes the run to path; returns the writer's error.
  std::string Write(const std::string& path, TCellStatistics& statistics) const {
    TJsonResultWriter writer(path, Context(), statistics);
    Feed(statistics, writer);
    return writer.Error();
  }

  const TRunInfo& Info() const { return info_; }
  const std::vector<TConstructedCell>& Cells() const { return cells_; }

 private:
  TRunInfo info_;
  std::array<bool, N> enabled_;
  std::vector<TConstructedCell> cells_;
};

class JsonResults : public test::TempDirTest {
 protected:
  // The file of the constructed run, written once per test.
  std::string WrittenRun(TCellStatistics& statistics) {
    const std::string path = Path("run.json");
    EXPECT_EQ(run_.Write(path, statistics), "");
    return Slurp(path);
  }

  ConstructedRun run_;
};

// The values that change with the build and the clock, as the golden file has them.
std::string Normalized(const std::string& text) {
  static const std::regex varying(
      R"re(^(\s*"(?:library_build_type|matchbench_version|compiler|run_time_ms)": ).*?(,?)\s*$)re");
  std::istringstream in(text);
  std::string out;
  for (std::string line; std::getline(in, line);)
    out += std::regex_replace(line, varying, "$1@ANY@$2") + "\n";
  return out;
}

TEST_F(JsonResults, FileOfATinyRunMatchesTheGoldenFile) {
  TCellStatistics statistics(true);
  const std::string written = Normalized(WrittenRun(statistics));
  const std::string golden_path = std::string(MB_TEST_DATA_DIR) + "/json/tiny_run.json";
  if (std::getenv("MB_UPDATE_GOLDEN") != nullptr) std::ofstream(golden_path) << written;
  const std::string golden = Slurp(golden_path);
  ASSERT_FALSE(golden.empty()) << golden_path;
  EXPECT_EQ(written, golden);
}

TEST_F(JsonResults, RoundTripGivesTheSettingsMeansAndVerdictsOfTheRun) {
  TCellStatistics statistics(true);
  run_.Write(Path("run.json"), statistics);
  TModel model;
  TJsonResult result;
  ASSERT_EQ(ReadJsonResult(Path("run.json"), model, result), "");

  EXPECT_EQ(result.Kind, kSimpleKind);
  EXPECT_EQ(result.Settings, run_.Info().Settings);
  EXPECT_EQ(model.Simple.Settings, run_.Info().Settings);
  EXPECT_GE(result.RunTime, 0);
  EXPECT_EQ(model.Simple.RunTime, result.RunTime);
  for (bool on : model.Simple.Enabled) EXPECT_TRUE(on);

  // Means rounded half to even, a row in which an algorithm did not run counting 0.
  for (const TConstructedCell& cell : run_.Cells())
    EXPECT_EQ(model.Simple.Statistics(cell.M, cell.Sigma), run_.Means(cell))
        << "m " << cell.M << " sigma " << cell.Sigma;
  EXPECT_EQ(model.Simple.Statistics(1, 3)[kShiftOr], 10);  // 63 / 6 = 10.5
  EXPECT_EQ(model.Simple.Statistics(1, 3)[kPos], 26);      // 153 / 6 = 25.5
  EXPECT_EQ(model.Simple.Statistics(2, 3), TRow{});

  const TOutcomeGrid expected = TOutcomeGrid::From(statistics);
  for (const TConstructedCell& cell : run_.Cells()) {
    const TCellOutcome* want = expected.Get(cell.M, cell.Sigma);
    const TCellOutcome* got = result.Outcomes.Get(cell.M, cell.Sigma);
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(got->Verdict, want->Verdict);
    EXPECT_EQ(got->Best, want->Best);
    EXPECT_EQ(got->TiedWith, want->TiedWith);
    EXPECT_EQ(got->HitsPerCall, want->HitsPerCall);
  }
  EXPECT_EQ(result.Outcomes.Get(2, 3), nullptr);
  // The constructed cells cover what the reader has to carry.
  EXPECT_EQ(result.Outcomes.Get(1, 2)->Verdict, TVerdict::Decided);
  EXPECT_EQ(result.Outcomes.Get(1, 2)->HitsPerCall, 3.5);
  EXPECT_EQ(result.Outcomes.Get(2, 2)->Verdict, TVerdict::Tie);
  EXPECT_EQ(result.Outcomes.Get(2, 2)->TiedWith, std::vector<int>{kShiftOr});
  EXPECT_FALSE(result.Outcomes.Get(2, 2)->HitsPerCall.has_value());

  // The bytes in memory read the same.
  TModel again;
  TJsonResult again_result;
  ASSERT_EQ(ParseJsonResult(Slurp(Path("run.json")), again, again_result), "");
  EXPECT_EQ(ResultFileBytes(again, kSimpleKind, 0), ResultFileBytes(model, kSimpleKind, 0));
  EXPECT_EQ(again_result.Context, result.Context);
}

TEST_F(JsonResults, EverySampleIsAnIterationEntryAndTheContextSaysTheRun) {
  TCellStatistics statistics(true);
  const std::string text = WrittenRun(statistics);
  TModel model;
  TJsonResult result;
  ASSERT_EQ(ParseJsonResult(text, model, result), "");
  auto count = [&](const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
      ++n;
    return n;
  };
  // 3 cells x 3 algorithms x 6 rows, less the row in which Pos did not run.
  EXPECT_EQ(count("\"run_type\": \"iteration\""), 3u * 3 * 6 - 1);
  EXPECT_EQ(count("\"aggregate_name\": \"median\""), 9u);
  EXPECT_EQ(count("\"verdict\": "), 9u);
  EXPECT_EQ(count("\"peak_heap_bytes\": 4096"), 4u);  // all four aggregates of Horspool in (1, 3)
  EXPECT_EQ(count("\"grid_mean_ns\": 26"), 1u);

  std::map<std::string, std::string> context(result.Context.begin(), result.Context.end());
  const std::pair<const char*, const char*> fields[] = {{"kind", "exact"},
                                                        {"seed", "7"},
                                                        {"max_m", "2"},
                                                        {"max_sigma", "3"},
                                                        {"text_size", "10240"},
                                                        {"iterations", "6"},
                                                        {"create_text", "1"},
                                                        {"check_hits", "true"},
                                                        {"warmup", "2"},
                                                        {"order", "rotate"},
                                                        {"patterns", "text"},
                                                        {"until_decided", "false"},
                                                        {"max_iterations", "500"},
                                                        {"measure_memory", "true"},
                                                        {"cpu", "0"},
                                                        {"host_name", "testhost"},
                                                        {"num_cpus", "2"},
                                                        {"mhz_per_cpu", "3000"}};
  for (const auto& [key, value] : fields) EXPECT_EQ(context[key], value) << key;
  EXPECT_FALSE(context.contains("count"));
  EXPECT_FALSE(context.contains("error_quote"));
  EXPECT_NE(context["matchbench_version"], "");
}

TEST_F(JsonResults, RefusedFilesLeaveModelAndResultUnchanged) {
  TCellStatistics statistics(true);
  const std::string good = WrittenRun(statistics);
  auto replaced = [&](const std::string& from, const std::string& to) {
    const std::size_t at = good.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    std::string bytes = good;
    return at == std::string::npos ? bytes : bytes.replace(at, from.size(), to);
  };
  const std::string first_entry = "\"name\": \"exact/Pos/m:1/sigma:2\"";
  const std::string mean_entry = "\"name\": \"exact/Pos/m:1/sigma:2_mean\"";
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"not JSON", "MatchBench"},
      {"a .dpl file", ResultFileBytes(TModel(), kSimpleKind, 200)},
      {"an array", "[]"},
      {"no context", "{\"benchmarks\": []}"},
      {"no benchmarks", good.substr(0, good.find(",\n  \"benchmarks\"")) + "\n}"},
      {"benchmarks before context", "{\"benchmarks\": [], \"context\": {}}"},
      {"truncated", good.substr(0, good.size() / 2)},
      {"trailing bytes", good + "{}"},
      {"unknown kind", replaced("\"kind\": \"exact\"", "\"kind\": \"fuzzy\"")},
      {"kind not text", replaced("\"kind\": \"exact\"", "\"kind\": 0")},
      {"max_m too large", replaced("\"max_m\": 2", "\"max_m\": 401")},
      {"max_sigma too small", replaced("\"max_sigma\": 3", "\"max_sigma\": 1")},
      {"max_sigma huge", replaced("\"max_sigma\": 3", "\"max_sigma\": 18446744073709551615")},
      {"iterations 0", replaced("\"iterations\": 6", "\"iterations\": 0")},
      {"text size negative", replaced("\"text_size\": 10240", "\"text_size\": -1")},
      {"create_text 3", replaced("\"create_text\": 1", "\"create_text\": 3")},
      {"max_m a string", replaced("\"max_m\": 2", "\"max_m\": \"2\"")},
      {"max_m fractional", replaced("\"max_m\": 2", "\"max_m\": 2.5")},
      {"max_m missing", replaced("\"max_m\": 2,", "")},
      {"number out of range", replaced("\"load_avg\": [", "\"load_avg\": [1e999,")},
      {"name without cell", replaced(first_entry, "\"name\": \"exact/Pos\"")},
      {"run name without cell",
       replaced("\"run_name\": \"exact/Pos/m:1/sigma:2\"", "\"run_name\": \"exact/Pos/m:1\"")},
      {"m not a number", replaced("\"run_name\": \"exact/Pos/m:1/sigma:2\"",
                                  "\"run_name\": \"exact/Pos/m:x/sigma:2\"")},
      {"cell outside the grid", replaced("\"run_name\": \"exact/Pos/m:1/sigma:2\"",
                                         "\"run_name\": \"exact/Pos/m:3/sigma:2\"")},
      {"sigma outside the grid", replaced("\"run_name\": \"exact/Pos/m:1/sigma:2\"",
                                          "\"run_name\": \"exact/Pos/m:1/sigma:1\"")},
      {"unknown algorithm", replaced("\"run_name\": \"exact/Pos/m:1/sigma:2\"",
                                     "\"run_name\": \"exact/Nonesuch/m:1/sigma:2\"")},
      {"another kind's name", replaced("\"run_name\": \"exact/Pos/m:1/sigma:2\"",
                                       "\"run_name\": \"multi/Pos/m:1/sigma:2\"")},
      {"unknown verdict", replaced("\"verdict\": \"decided\"", "\"verdict\": \"maybe\"")},
      {"unknown tied algorithm",
       replaced("\"tied_with\": [\n        \"Shift-Or\"", "\"tied_with\": [\n        \"Nobody\"")},
      {"a key twice", replaced(mean_entry, mean_entry + ",\n" + mean_entry)},
      {"two means of one benchmark",
       [&] {
         const std::size_t start = good.rfind("    {", good.find(mean_entry));
         const std::size_t end = good.find("\n    }", start) + 6;
         std::string bytes = good;
         return bytes.insert(end, ",\n" + good.substr(start, end - start));
       }()},
      {"negative mean",
       replaced("\"aggregate_name\": \"mean\",\n      \"aggregate_unit\": \"time\",\n      "
                "\"iterations\": 6,\n      \"real_time\": ",
                "\"aggregate_name\": \"mean\",\n      \"aggregate_unit\": \"time\",\n      "
                "\"iterations\": 6,\n      \"real_time\": -")},
      {"a string longer than 64 KiB",
       replaced("\"host_name\": \"testhost\"",
                "\"host_name\": \"" + std::string(70000, 'x') + "\"")},
      {"a number longer than 64 KiB",
       replaced("\"num_cpus\": 2", "\"num_cpus\": " + std::string(70000, '1'))},
      {"nested too deeply", replaced("\"caches\": [", "\"caches\": [" + std::string(100, '[') +
                                                          std::string(100, ']') + ",")},
      {"a context too large", replaced(
                                  "\"caches\": [", "\"caches\": [" +
                                                       [] {
                                                         std::string many;
                                                         for (int i = 0; i < 5000; ++i)
                                                           many += "0,";
                                                         return many;
                                                       }())},
  };
  for (const auto& c : cases) {
    TModel model;
    model.Simple.Settings.MaxM = 5;
    InitGlobalArrays(model, kSimpleKind);
    model.Simple.Statistics(4, 4)[3] = 1234;
    model.Simple.Enabled[2] = false;
    const std::string before = ResultFileBytes(model, kSimpleKind, 0) +
                               ResultFileBytes(model, kMultiKind, 0) +
                               ResultFileBytes(model, kApproxKind, 0);
    TJsonResult result;
    const std::string problem = ParseJsonResult(c.bytes, model, result);
    EXPECT_EQ(problem.rfind("not a MatchBench JSON result: ", 0), 0u) << c.what << ": " << problem;
    EXPECT_EQ(ResultFileBytes(model, kSimpleKind, 0) + ResultFileBytes(model, kMultiKind, 0) +
                  ResultFileBytes(model, kApproxKind, 0),
              before)
        << c.what;
    EXPECT_FALSE(model.Simple.Enabled[2]) << c.what;
    EXPECT_TRUE(result.Context.empty() && result.Outcomes.Empty()) << c.what;
  }

  TModel model;
  TJsonResult result;
  const std::string missing = Path("missing.json");
  EXPECT_NE(ReadJsonResult(missing, model, result).find(missing), std::string::npos);
}

TEST_F(JsonResults, CancelledOrFailedWritesLeaveNoFile) {
  // A cancelled run: the file saved before stays; at the end no temporary file is left.
  const std::string path = Path("x.json");
  Write("x.json", "before");
  {
    TCellStatistics statistics(true);
    TJsonResultWriter writer(path, run_.Context(), statistics);
    run_.Feed(statistics, writer, false);
    EXPECT_EQ(writer.Error(), "");
  }
  {
    // A writer dropped before the run ends.
    TCellStatistics statistics;
    TJsonResultWriter writer(Path("y.json"), run_.Context(), statistics);
    statistics.Begin(run_.Info());
    writer.Begin(run_.Info());
  }
  {
    // A file that cannot grow past 8 KiB, as on a full disk: the error says
    // why, and the file saved before stays.
    struct sigaction ignore {
    }, old_action{};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGXFSZ, &ignore, &old_action);
    rlimit old_limit{};
    ::getrlimit(RLIMIT_FSIZE, &old_limit);
    rlimit small = old_limit;
    small.rlim_cur = 8192;
    ::setrlimit(RLIMIT_FSIZE, &small);
    TCellStatistics statistics;
    TJsonResultWriter writer(path, run_.Context(), statistics);
    run_.Feed(statistics, writer);
    ::setrlimit(RLIMIT_FSIZE, &old_limit);
    ::sigaction(SIGXFSZ, &old_action, nullptr);
    EXPECT_NE(writer.Error().find(std::strerror(EFBIG)), std::string::npos) << writer.Error();
  }
  EXPECT_EQ(Slurp(path), "before");
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(dir_))
    left.push_back(entry.path().filename().string());
  EXPECT_EQ(left, std::vector<std::string>{"x.json"});

  // A folder that does not exist: the error says so, and nothing is written.
  TCellStatistics statistics;
  const std::string nowhere = Path("no/such/folder/x.json");
  TJsonResultWriter writer(nowhere, run_.Context(), statistics);
  run_.Feed(statistics, writer);
  EXPECT_NE(writer.Error().find(nowhere), std::string::npos) << writer.Error();
  EXPECT_FALSE(fs::exists(Path("no")));
}

// Runs a command line; returns its exit status and output.
int RunCommand(const std::string& command, std::string& output) {
  output.clear();
  std::FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return -1;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
    output.append(buffer, n);
  const int status = ::pclose(pipe);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(JsonResults, GoogleBenchmarksCompareToolReadsOurFiles) {
  const std::string python = "/usr/bin/python3", compare = "/usr/share/benchmark/compare.py";
  std::string output;
  if (!fs::exists(compare) || !fs::exists(python))
    GTEST_SKIP() << compare << " is not installed (Debian package libbenchmark-tools)";
  if (RunCommand(python + " -c 'import scipy'", output) != 0)
    GTEST_SKIP() << "scipy is not installed (Debian package python3-scipy)";

  TCellStatistics first(true), second(true);
  run_.Write(Path("a.json"), first);
  run_.Write(Path("b.json"), second);
  const int status = RunCommand(
      python + " " + compare + " benchmarks " + Path("a.json") + " " + Path("b.json"), output);
  EXPECT_EQ(status, 0) << output;
  for (const char* name :
       {"exact/Horspool (unrolled)/m:1/sigma:2", "exact/Shift-Or/m:2/sigma:2_median",
        "exact/Pos/m:1/sigma:3_cv", "OVERALL_GEOMEAN"})
    EXPECT_NE(output.find(name), std::string::npos) << name << "\n" << output;
}

}  // namespace
}  // namespace mb
