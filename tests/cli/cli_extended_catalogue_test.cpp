// The extended catalogue in a run from the command line: its entries after the
// specified ones in the CSV, the JSON read back by show and the text map,
// before the plug-ins; the result file keeps the specified layout.

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "algorithms/kind_registry.h"
#include "cli_harness.h"

namespace mb {
namespace {

using test::Result;

std::vector<std::string> CsvHeader(const std::string& text) {
  std::vector<std::string> fields;
  std::istringstream lines(text);
  std::string line, field;
  std::getline(lines, line);
  std::istringstream in(line);
  while (std::getline(in, field, ',')) fields.push_back(field);
  return fields;
}

class CliExtendedCatalogue : public test::CliTest {};

TEST_F(CliExtendedCatalogue, EntriesFollowTheSpecifiedOnesAndPrecedePlugins) {
  const std::vector<std::string> common = {"--max-m",     "5",    "--max-sigma",  "4",
                                           "--text-size", "5000", "--iterations", "1",
                                           "--seed",      "9"};
  std::vector<std::string> with = {"run",      "exact",        "--catalogue", "extended",
                                   "--plugin", "memmem",       "--csv",       Path("e.csv"),
                                   "--json",   Path("e.json"), "--out",       Path("e.dpl")};
  with.insert(with.end(), common.begin(), common.end());
  const Result r = Run(with);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out.find("hat falsches Ergebnis"), std::string::npos) << r.out;
  EXPECT_NE(r.err.find("specified catalogue's entries only"), std::string::npos) << r.err;

  const std::span<const TExtendedEntry> extended = DescribeKind(kSimpleKind).Extended;
  ASSERT_FALSE(extended.empty());
  const std::vector<std::string> header = CsvHeader(Slurp(Path("e.csv")));
  const std::size_t fixed = 2 + TSimpleKind::N + 4;
  ASSERT_EQ(header.size(), fixed + extended.size() + 1);
  for (std::size_t e = 0; e < extended.size(); ++e) EXPECT_EQ(header[fixed + e], extended[e].Name);
  EXPECT_EQ(header.back(), "memmem");

  // show reads the JSON back with the same columns, and names each kind of
  // extra entry in the text map.
  const Result csv = Run({"show", Path("e.json"), "--csv"});
  ASSERT_EQ(csv.status, 0) << csv.err;
  EXPECT_EQ(CsvHeader(csv.out), header);
  const Result map = Run({"show", Path("e.json")});
  EXPECT_NE(map.out.find(std::string("a = ") + extended[0].Name + " (extended)"), std::string::npos)
      << map.out;
  EXPECT_NE(map.out.find("memmem (plug-in)"), std::string::npos) << map.out;

  // The result file holds the specified catalogue only.
  std::vector<std::string> without = {"run", "exact", "--out", Path("s.dpl")};
  without.insert(without.end(), common.begin(), common.end());
  ASSERT_EQ(Run(without).status, 0);
  EXPECT_EQ(std::filesystem::file_size(Path("e.dpl")), std::filesystem::file_size(Path("s.dpl")));
}

TEST_F(CliExtendedCatalogue, UnknownCatalogueIsAUsageError) {
  const Result r = Run({"run", "exact", "--catalogue", "newest"});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("--catalogue"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace mb
