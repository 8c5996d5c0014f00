// The plug-in loader: the baselines and the example pass the self-check and
// agree with the catalogue's references through the entry interface, a
// plug-in that misses a hit is caught, and libraries that are no usable
// plug-in or names that are no baseline are refused with their reason.

#include "algorithms/plugin_entries.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "algorithms/approx_catalogue.h"
#include "algorithms/multi_naive.h"
#include "oracle.h"
#include "temp_dir.h"

namespace mb {
namespace {

const std::string kTestPlugins = std::string(MB_TEST_PLUGIN_DIR) + "/";

// The entry loaded from nameOrPath, or nullptr for a baseline whose library
// was missing at build time: its reason is added to notBuilt, which the test
// reports as a skip once the others are checked.
std::unique_ptr<TPluginEntry> Load(const std::string& nameOrPath, std::string& notBuilt) {
  std::unique_ptr<TPluginEntry> entry;
  const std::string error = LoadPlugin(nameOrPath, entry);
  if (error.find("was missing when the program was built") != std::string::npos) {
    notBuilt += (notBuilt.empty() ? "" : "; ") + error;
    return nullptr;
  }
  EXPECT_EQ(error, "") << nameOrPath;
  EXPECT_NE(entry, nullptr) << nameOrPath;
  return entry;
}

TEST(PluginEntries, BaselinesAndExampleLoadAndPassTheSelfCheck) {
  std::vector<std::string> plugins = BaselineNames();
  plugins.push_back(MB_EXAMPLE_PLUGIN);
  std::string notBuilt;
  for (const std::string& plugin : plugins) {
    SCOPED_TRACE(plugin);
    const auto entry = Load(plugin, notBuilt);
    if (entry == nullptr) continue;
    EXPECT_EQ(SelfCheckPlugin(*entry), "");
  }
  if (!notBuilt.empty()) GTEST_SKIP() << "not checked: " << notBuilt;
}

// A text over sigma byte values (2 and 4 take the extreme ones, 0, 1, 254 and
// 255; 256 takes every byte value) and patterns cut from it or random.
struct TInputs {
  std::mt19937 Random{77};
  int Sigma;
  char Draw() {
    static constexpr unsigned char kSmall[] = {0, 255, 1, 254};
    const unsigned code = Random() % static_cast<unsigned>(Sigma);
    return static_cast<char>(Sigma <= 4 ? kSmall[code] : Sigma == 256 ? code : 'a' + code);
  }
  std::string Random_(std::size_t length) {
    std::string s(length, '\0');
    for (char& c : s) c = Draw();
    return s;
  }
  std::string Pattern(const std::string& text, std::size_t m, bool cut) {
    return cut ? text.substr(Random() % (text.size() - m + 1), m) : Random_(m);
  }
};

TEST(PluginEntries, BaselinesEqualTheCatalogueReferences) {
  std::string notBuilt;
  for (const TBaseline& baseline : Baselines()) {
    const auto entry = Load(baseline.Name, notBuilt);
    if (entry == nullptr) continue;
    for (const int sigma : {2, 4, 20, 256}) {
      TInputs in{.Sigma = sigma};
      for (const std::size_t m : {1, 3, 7, 16})
        for (const bool cut : {false, true}) {
          SCOPED_TRACE(testing::Message() << baseline.Name << " sigma " << sigma << " m " << m
                                          << (cut ? " cut" : " random"));
          TRunCase c;
          c.Text = in.Random_(baseline.Kind == kApproxKind ? 400 : 2000);
          c.Pattern = in.Pattern(c.Text, m, cut);
          if (baseline.Kind == kSimpleKind) {
            TPositionList hits;
            ASSERT_TRUE(entry->Search(c, &hits));
            EXPECT_EQ(hits, test::NaiveOccurrences(c.Text, c.Pattern));
          } else if (baseline.Kind == kMultiKind) {
            // Lengths m .. m + 3, the first pattern twice.
            for (std::size_t p = 0; p < 4; ++p)
              c.Patterns.push_back(in.Pattern(c.Text, m + p, cut));
            c.Patterns.push_back(c.Patterns.front());
            TMultiHitList hits, reference;
            ASSERT_TRUE(entry->Search(c, &hits));
            NaiveMultiSearch(c.Text, c.Patterns, &reference);
            TRunPolicy<TMultiKind>::SortHits(hits);
            TRunPolicy<TMultiKind>::SortHits(reference);
            EXPECT_TRUE(hits == reference) << FirstDifferenceLine("ref", reference, "got", hits);
          } else {
            for (const int32_t quote : {0, 25, 50}) {
              c.ErrorQuote = quote;
              const int32_t k = AllowedErrors(quote, m, kErrorsPercent);
              TApproxHitList hits;
              ASSERT_TRUE(entry->Search(c, &hits)) << "quote " << quote;
              const TApproxHitList reference = test::ApproxOracleHits(c.Text, c.Pattern, k);
              EXPECT_TRUE(hits == reference) << "quote " << quote << ": "
                                             << FirstDifferenceLine("ref", reference, "got", hits);
            }
          }
        }
    }
  }
  if (!notBuilt.empty()) GTEST_SKIP() << "not checked: " << notBuilt;
}

TEST(PluginEntries, CasesOfAnotherKindOrBeyondTheErrorsAreRefusedAndTheListKept) {
  std::string notBuilt;
  const auto exact = Load("memmem", notBuilt);
  const auto approx = Load("tre", notBuilt);
  ASSERT_NE(exact, nullptr);
  TRunCase c;
  c.Text = "abcabc";
  c.Pattern = "abc";
  c.Patterns = {"abc"};
  c.ErrorQuote = 100;
  TMultiHitList multiHits = {{9, 9}};
  EXPECT_FALSE(exact->Search(c, &multiHits));
  EXPECT_EQ(multiHits, (TMultiHitList{{9, 9}}));
  EXPECT_EQ(CheckPluginKind(*exact, kSimpleKind), "");
  EXPECT_NE(CheckPluginKind(*exact, kMultiKind), "");
  TPositionList hits = {5};
  EXPECT_TRUE(exact->Search(c, &hits));
  EXPECT_EQ(hits, (TPositionList{5, 1, 4}));
  if (approx == nullptr) GTEST_SKIP() << "approximate case not checked: " << notBuilt;
  TApproxHitList approxHits = {{9, 9}};
  EXPECT_FALSE(approx->Search(c, &approxHits));  // k = m, as the catalogue refuses
  EXPECT_EQ(approxHits, (TApproxHitList{{9, 9}}));
}

TEST(PluginEntries, SelfCheckNamesTheMissingHit) {
  std::string notBuilt;
  const auto entry = Load(kTestPlugins + "drops_last_hit.so", notBuilt);
  ASSERT_NE(entry, nullptr);
  const std::string message = SelfCheckPlugin(*entry);
  EXPECT_NE(message.find("plug-in drops-last-hit failed its self-check (sigma "), std::string::npos)
      << message;
  EXPECT_NE(message.find("drops-last-hit: fehlt"), std::string::npos) << message;
}

TEST(PluginEntries, UnusableLibrariesAreRefusedWithTheirReason) {
  const struct {
    std::string Path, Reason;
  } cases[] = {
      {kTestPlugins + "no_entry.so", "exports no mb_plugin_entry"},
      {kTestPlugins + "bad_abi.so", "declares ABI 2, this program speaks 1"},
      {kTestPlugins + "bad_kind.so", "declares kind 7"},
      {kTestPlugins + "absent.so", "cannot load the plug-in"},
      {"nonsense", "give a plug-in file as a path, e.g. ./nonsense.so"},
  };
  for (const auto& c : cases) {
    std::unique_ptr<TPluginEntry> entry;
    const std::string error = LoadPlugin(c.Path, entry);
    EXPECT_NE(error.find(c.Reason), std::string::npos) << c.Path << ": " << error;
    EXPECT_EQ(entry, nullptr);
  }
}

class PluginNames : public test::TempDirTest {};

// A bare file name is no path: the file of that name in the working folder
// is not loaded, while the same file given as ./two_way.so is.
TEST_F(PluginNames, BareFileNameIsNotLookedUpInTheWorkingFolder) {
  std::filesystem::copy_file(MB_EXAMPLE_PLUGIN, Path("two_way.so"));
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(dir_);
  std::unique_ptr<TPluginEntry> bare, path;
  const std::string bareError = LoadPlugin("two_way.so", bare);
  const std::string pathError = LoadPlugin("./two_way.so", path);
  std::filesystem::current_path(before);
  EXPECT_NE(bareError.find("give a plug-in file as a path, e.g. ./two_way.so"), std::string::npos)
      << bareError;
  EXPECT_EQ(bare, nullptr);
  EXPECT_EQ(pathError, "");
  ASSERT_NE(path, nullptr);
  EXPECT_EQ(path->Name(), "Two-Way (example)");
}

}  // namespace
}  // namespace mb
