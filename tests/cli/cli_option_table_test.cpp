// The commands' option tables end to end: what the declarations accept and
// refuse, and the help they print.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cli_harness.h"

namespace mb::test {
namespace {

using CliOptionTable = CliTest;

TEST_F(CliOptionTable, RefusalsNameTheOptionOrArgument) {
  Write("x.det", "");
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const Case cases[] = {
      {{"run", "exact", "--max-m"}, "option --max-m needs a value"},
      {{"run", "exact", "--cell", "3"}, "option --cell needs a value"},
      {{"run", "exact", "stray"}, "unexpected argument 'stray'"},
      {{"run", "--max-m", "3"}, "run: missing search kind (exact, multi, approx)"},
      {{"run", "exact", "--error-quote", "30"}, "run: unknown option --error-quote"},
      {{"search", "exact", "--sorted"}, "search: unknown option --sorted"},
      {{"detail", "multi", "--count", "3", "--error-quote", "5"},
       "detail: unknown option --error-quote"},
      {{"run", "exact", "--patterns", "file"}, "--patterns takes random or text, not 'file'"},
      {{"run", "exact", "--part", "3"}, "--part takes K/N"},
      {{"show", Path("x.det"), "--map", "m.bmp"}, "show: unknown option --map for a detail file"},
      {{"compare", "a.dpl", "b.dpl", "--bogus"}, "compare: unknown option --bogus"},
      {{"merge", "--csv"}, "option --csv needs a value"},
      {{"plugins", "--check", "--bogus"}, "plugins: unknown option --bogus"},
  };
  for (const Case& c : cases) {
    const Result r = Run(c.args);
    EXPECT_EQ(r.status, 2) << c.message;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "") << c.message;
  }
}

// A kind's own options are declared for that kind only; the help of no kind
// shows every kind's.
TEST_F(CliOptionTable, HelpListsTheOptionsOfTheKindGiven) {
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> shown, hidden;
  };
  const Case cases[] = {
      {{"run", "exact", "--help"}, {"--max-m N", "--plugin NAME|FILE", "0..13"}, {"--count"}},
      {{"run", "multi", "--help"}, {"multi only:", "--count N", "0..8"}, {"--error-quote"}},
      {{"run", "--help"}, {"--count N", "--error-quote N", "approx only:"}, {}},
      {{"detail", "approx", "--help"}, {"--error-quote N", "(default 30)"}, {"--count"}},
      {{"search", "--help"}, {"--sorted", "--bound-kind K", "--error N", "approx only:"}, {}},
      {{"show", "--help"}, {"--chart M SIGMA FILE", "FILE.det", "--chart-scale"}, {}},
      {{"compare", "--help"}, {"--fail-if-slower PCT", "Exit status"}, {}},
  };
  for (const Case& c : cases) {
    const Result r = Run(c.args);
    EXPECT_EQ(r.status, 0) << c.args[0];
    EXPECT_EQ(r.err, "");
    for (const std::string& text : c.shown)
      EXPECT_NE(r.out.find(text), std::string::npos) << text << "\n" << r.out;
    for (const std::string& text : c.hidden)
      EXPECT_EQ(r.out.find(text), std::string::npos) << text << "\n" << r.out;
    for (std::size_t at = 0, next = 0; at < r.out.size(); at = next + 1) {
      next = r.out.find('\n', at);
      if (next == std::string::npos) next = r.out.size();
      EXPECT_LE(next - at, 80u) << r.out.substr(at, next - at);
    }
  }
}

// Given twice, an option takes the later value; a help after a refusal is
// not reached, one before it is.
TEST_F(CliOptionTable, OptionsAreTakenInCommandLineOrder) {
  const std::string dpl = Path("x.dpl");
  Result r = Run({"run", "exact", "--max-m", "400", "--max-m", "2", "--max-sigma", "2",
                  "--iterations", "1", "--text-size", "1000", "--seed", "1", "--out", dpl});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(std::filesystem::file_size(dpl), 36u + 2 * 1 * 14 * 8);
  r = Run({"run", "exact", "--max-m", "401", "--help"});
  EXPECT_EQ(r.status, 2);
  r = Run({"run", "exact", "--help", "--max-m", "401"});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("usage: matchbench-cli run"), std::string::npos) << r.out;
}

}  // namespace
}  // namespace mb::test
