// The sample file: every sample of every finished cell, also when the run is
// cancelled; a file that cannot be written is reported.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "../core/scripted_host.h"
#include "core/benchmark_run.h"
#include "results/sample_file.h"
#include "temp_dir.h"

namespace mb::test {
namespace {

using SampleFile = TempDirTest;

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST_F(SampleFile, CancelledRunLeavesEveryFinishedCell) {
  TModel model;
  TSettings& s = model.Simple.Settings;
  s.MaxM = 3;
  s.MaxSigma = 3;
  s.Iterations = 2;
  s.TextSize = 64;
  InitGlobalArrays(model, kSimpleKind);
  TAlgorithmNames<TSimpleKind> names;
  names.fill("X");
  names[1] = "Y, quoted";
  TSampleFileWriter writer(Path("s.csv"));
  TRunSetup setup;
  setup.Sinks = {&writer};
  ScriptedHost host;
  host.cancel_after = 2;  // the run ends after its second cell
  RunBenchmark<TSimpleKind>(
      model.Simple, model.Running, names, host,
      [](const TRunCase&, int i, TPositionList*) { return i < 2; }, setup);
  EXPECT_TRUE(writer.Error().empty());
  const std::vector<std::string> lines = Lines(Slurp(Path("s.csv")));
  ASSERT_EQ(lines.size(), 1u + 2 * 2 * 2);  // header, 2 cells x 2 iterations x 2 entries that ran
  EXPECT_EQ(lines[0], "m,sigma,algorithm,iteration,ns");
  EXPECT_EQ(lines[1].rfind("1,2,X,0,", 0), 0u) << lines[1];
  EXPECT_EQ(lines[2].rfind("1,2,\"Y, quoted\",0,", 0), 0u) << lines[2];
  EXPECT_EQ(lines[4].rfind("1,2,\"Y, quoted\",1,", 0), 0u) << lines[4];
  EXPECT_EQ(lines[8].rfind("2,2,\"Y, quoted\",1,", 0), 0u) << lines[8];
}

TEST_F(SampleFile, UnwritablePathIsReported) {
  TSampleFileWriter writer(Path("missing/folder/s.csv"));
  TRunInfo info;
  writer.Begin(info);
  const int64_t times[1] = {5};
  const int64_t hits[1] = {-1};
  const bool enabled[1] = {true};
  TCellBatch batch;
  batch.Algorithms = 1;
  batch.Times = times;
  batch.Hits = hits;
  batch.Enabled = enabled;
  writer.Batch(batch);
  writer.End(true);
  EXPECT_NE(writer.Error().find("cannot be created"), std::string::npos) << writer.Error();
}

}  // namespace
}  // namespace mb::test
