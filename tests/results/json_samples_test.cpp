// The JSON reader's sample callback: every iteration entry once, in file
// order, with its cell, algorithm, repetition and time; nothing changes for
// a reader that gives no callback.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "algorithms/kind_registry.h"
#include "results/json_results.h"

namespace mb {
namespace {

std::string Golden() {
  std::ifstream in(std::string(MB_TEST_DATA_DIR) + "/json/tiny_run.json", std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  // The golden file leaves the build's and the clock's values open.
  std::string text = s.str();
  const std::string runTime = "\"run_time_ms\": @ANY@";
  text.replace(text.find(runTime), runTime.size(), "\"run_time_ms\": 0");
  for (std::size_t at = text.find("@ANY@"); at != std::string::npos; at = text.find("@ANY@"))
    text.replace(at, 5, "\"x\"");
  return text;
}

TEST(JsonSamples, EveryIterationEntryReachesTheCallback) {
  const std::string bytes = Golden();
  ASSERT_FALSE(bytes.empty());
  std::vector<TJsonSample> samples;
  TModel model, plainModel;
  TJsonResult result, plain;
  ASSERT_EQ(
      ParseJsonResult(bytes, model, result, [&](const TJsonSample& s) { samples.push_back(s); }),
      "");
  ASSERT_EQ(ParseJsonResult(bytes, plainModel, plain), "");
  EXPECT_EQ(result.Settings, plain.Settings);

  std::size_t entries = 0;
  for (std::size_t at = bytes.find("\"run_type\": \"iteration\""); at != std::string::npos;
       at = bytes.find("\"run_type\": \"iteration\"", at + 1))
    ++entries;
  ASSERT_EQ(samples.size(), entries);
  // The file's first entries: Pos in (1, 2), repetitions 0, 1, 2.
  EXPECT_EQ(samples[0].M, 1);
  EXPECT_EQ(samples[0].Sigma, 2);
  EXPECT_EQ(samples[0].Algorithm, 0);
  EXPECT_EQ(samples[0].Repetition, 0);
  EXPECT_EQ(samples[0].Ns, 300.0);
  EXPECT_EQ(samples[1].Repetition, 1);
  EXPECT_EQ(samples[1].Ns, 301.0);
  for (const TJsonSample& s : samples) {
    EXPECT_GE(s.M, 1);
    EXPECT_LE(s.M, result.Settings.MaxM);
    EXPECT_GE(s.Sigma, 2);
    EXPECT_LE(s.Sigma, result.Settings.MaxSigma);
    EXPECT_GE(s.Algorithm, 0);
    EXPECT_LT(s.Algorithm, static_cast<int>(CatalogueOf(0).Names.size()));
  }

  // A file refused after its first samples: they arrived, the refusal stands.
  std::string broken = bytes;
  broken.replace(broken.rfind("\"time_unit\": \"ns\""), 17, "\"time_unit\": \"ms\"");
  samples.clear();
  TModel refusedModel;
  TJsonResult refused;
  EXPECT_NE(ParseJsonResult(broken, refusedModel, refused,
                            [&](const TJsonSample& s) { samples.push_back(s); }),
            "");
  EXPECT_EQ(samples.size(), entries);
}

}  // namespace
}  // namespace mb
