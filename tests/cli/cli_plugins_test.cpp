// matchbench-cli plugins: the listing of the baselines and the refusal of a
// library that is no plug-in.

#include <gtest/gtest.h>

#include <string>

#include "cli_harness.h"

namespace mb {
namespace {

using test::Result;

// Uses the harness unchanged.
class CliPlugins : public test::CliTest {};

TEST_F(CliPlugins, ListsTheBaselinesWithTheirKinds) {
  const Result r = Run({"plugins"});
  ASSERT_EQ(r.status, 0) << r.err;
  // The spacing in each line is part of what is matched: the name is padded so the kind starts in
  // a fixed column.
  for (const char* line : {"memmem      exact", "std-bmh     exact", "std-search  exact",
                           "hyperscan   multi", "tre         approx"})
    EXPECT_NE(r.out.find(line), std::string::npos) << line << "\n" << r.out;
}

TEST_F(CliPlugins, DeclarationOfAPluginAndRefusalOfALibraryThatIsNone) {
  // --check loads the example plug-in named by the build and prints its name, kind and ABI.
  const Result good = Run({"plugins", "--check", MB_EXAMPLE_PLUGIN});
  EXPECT_EQ(good.status, 0) << good.err;
  EXPECT_NE(good.out.find("\"Two-Way (example)\", exact, ABI 1"), std::string::npos) << good.out;

  // A shared library without the entry symbol is refused with status 2.
  const Result bad = Run({"plugins", std::string(MB_TEST_PLUGIN_DIR) + "/no_entry.so"});
  EXPECT_EQ(bad.status, 2);
  EXPECT_NE(bad.err.find("is not a plug-in: it exports no mb_plugin_entry"), std::string::npos)
      << bad.err;
}

}  // namespace
}  // namespace mb
