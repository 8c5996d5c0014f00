// The extended catalogue from the command line: in a run, its entries after
// the specified ones in the CSV, the JSON read back by show and the text map,
// before the plug-ins, while the result file keeps the specified layout; in
// search and detail likewise; and --algorithm NAME in search and compare.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <set>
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

constexpr char kBytes[] = {'\0', '\xff', 'a'};

// Bytes over {0, 0xff, 'a'} with the pattern planted across and at the
// 16- and 32-byte block edges packed searches work in, and at both ends;
// overlapping occurrences of a short pattern arise by themselves.

std::string TextWith(const std::string& pattern) {
  std::string text(1000, 'a');
  uint32_t state = 12345;
  for (char& c : text) {
    state = state * 1103515245u + 12345u;
    c = kBytes[(state >> 16) % 3];
  }
  for (std::size_t at : {std::size_t{0}, std::size_t{31}, std::size_t{48}, std::size_t{96},
                         std::size_t{200}, std::size_t{500}, text.size() - pattern.size()})
    text.replace(at, pattern.size(), pattern);
  return text;
}

TEST_F(CliExtendedCatalogue, SearchByNameFindsTheNaiveHits) {
  // m 3, and m 17, which every entry takes (SSEF only from 16 on).
  std::string longer;
  for (int i = 0; i < 17; ++i) longer += kBytes[(i * i + i / 4) % 3];
  const std::string patterns[] = {std::string("\0\xff\0", 3), longer};
  for (const std::string& pattern : patterns) {
    Write("text", TextWith(pattern));
    Write("pattern", pattern);
    const std::vector<std::string> files = {"--text", Path("text"), "--pattern", Path("pattern")};
    std::vector<std::string> naive = {"search", "exact", "--algorithm", "1"};
    naive.insert(naive.end(), files.begin(), files.end());
    const Result expected = Run(naive);
    ASSERT_EQ(expected.status, 0) << expected.err;
    ASSERT_GE(std::count(expected.out.begin(), expected.out.end(), '\n'), 7) << expected.out;

    const int32_t m = static_cast<int32_t>(pattern.size());
    for (const TExtendedEntry& entry : DescribeKind(kSimpleKind).Extended) {
      std::vector<std::string> args = {"search",   "exact",       "--catalogue",
                                       "extended", "--algorithm", entry.Name};
      args.insert(args.end(), files.begin(), files.end());
      const Result r = Run(args);
      const bool runs = entry.Supported == nullptr || entry.Supported();
      if (runs && m >= entry.MinM && m <= entry.MaxM) {
        EXPECT_EQ(r.status, 0) << entry.Name << " m=" << m << r.err;
        EXPECT_EQ(r.out, expected.out) << entry.Name << " m=" << m;
      } else {
        // Refused as a plug-in's refusal is: exit 3, named on stderr.
        EXPECT_EQ(r.status, 3) << entry.Name << " m=" << m;
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find(std::string(entry.Name) + " did not run"), std::string::npos) << r.err;
      }
    }
  }
}

TEST_F(CliExtendedCatalogue, NamesChooseAsIndicesDo) {
  Write("text", std::string("xabcabcab\0\xff", 11) + "abc");
  Write("pattern", "abc");
  const auto search = [&](std::vector<std::string> options) {
    std::vector<std::string> args = {"search",     "exact",     "--text",
                                     Path("text"), "--pattern", Path("pattern")};
    args.insert(args.end(), options.begin(), options.end());
    const Result r = Run(args);
    EXPECT_EQ(r.status, 0) << r.err;
    return r.out;
  };
  const std::string by_index = search({"--algorithm", "11"});
  EXPECT_EQ(by_index, "2\n5\n12\n");
  // Any case; the catalogue's names also with the extended catalogue; the
  // last --algorithm counts, as before.
  for (const std::vector<std::string>& options :
       {std::vector<std::string>{"--algorithm", "shift-or"},
        {"--algorithm", "SHIFT-OR"},
        {"--catalogue", "extended", "--algorithm", "Shift-Or"},
        {"--algorithm", "3", "--algorithm", "shift-or"},
        {"--algorithm", "hash3", "--catalogue", "specified", "--algorithm", "11"}})
    EXPECT_EQ(search(options), by_index) << options[1];
  EXPECT_EQ(search({"--algorithm", "11", "--catalogue", "specified"}), by_index);

  // A name the usage error suggests must be one --algorithm takes: the
  // suggestion for a typo is the entry meant.
  const Result typo = Run({"search", "exact", "--catalogue", "extended", "--algorithm", "Hahs3",
                           "--text", Path("text"), "--pattern", Path("pattern")});
  ASSERT_EQ(typo.status, 2);
  EXPECT_NE(typo.err.find("closest: Hash3"), std::string::npos) << typo.err;
}

TEST_F(CliExtendedCatalogue, UnknownNamesAreUsageErrorsThatHelp) {
  Write("text", "abcabc");
  Write("pattern", "abc");
  struct Case {
    std::vector<std::string> options;
    const char* message;
  };
  const Case cases[] = {
      // An extended entry without the extended catalogue: says how to get it.
      {{"--algorithm", "hash3"},
       "Hash3 is an entry of the extended catalogue; add --catalogue extended"},
      {{"--algorithm", "shift-xor"}, "no exact algorithm is called 'shift-xor'; closest: Shift-Or"},
      {{"--algorithm", "Hash9", "--catalogue", "extended"}, "closest: Hash3, Hash5, Hash8"},
      {{"--algorithm", "Pos", "--plugin", "memmem"}, "--algorithm or --plugin, not both"},
      // Numbers stay indices, with the index's message.
      {{"--algorithm", "14"}, "--algorithm expects a whole number in 0..13, got '14'"},
      {{"--algorithm", "-1", "--catalogue", "extended"}, "expects a whole number in 0..13"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"search",     "exact",     "--text",
                                     Path("text"), "--pattern", Path("pattern")};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const Result r = Run(args);
    EXPECT_EQ(r.status, 2) << c.message;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
  }
  // The help names every entry the kind takes by name.
  const Result help = Run({"search", "exact", "--help"});
  EXPECT_NE(help.out.find("13 BNDM"), std::string::npos) << help.out;
  EXPECT_NE(help.out.find("Packed first/last (SSE2)"), std::string::npos) << help.out;
}

// The algorithms a JSON result holds, by name.
std::set<std::string> JsonAlgorithms(const std::string& json) {
  std::set<std::string> names;
  for (std::size_t at = json.find("\"name\": \""); at != std::string::npos;
       at = json.find("\"name\": \"", at + 1)) {
    const std::size_t start = json.find('/', at) + 1;
    names.insert(json.substr(start, json.find("/m:", start) - start));
  }
  return names;
}

TEST_F(CliExtendedCatalogue, DisableTakesNames) {
  // Catalogue entries by index and name (one whose name holds a comma),
  // extended ones by name, without regard to case.
  const Result r =
      Run({"run", "approx", "--max-m", "4", "--max-sigma", "3", "--text-size", "2000",
           "--iterations", "1", "--seed", "4", "--disable", "Filter (Zeichen z\u00e4hlen, DP),0",
           "--json", Path("a.json"), "--out", Path("a.dpl")});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(JsonAlgorithms(Slurp(Path("a.json"))),
            (std::set<std::string>{"Simulierung eines NFAs", "Filter (Zeichen z\u00e4hlen, NFA)"}));

  const Result e = Run({"run",          "exact",
                        "--max-m",      "4",
                        "--max-sigma",  "3",
                        "--text-size",  "2000",
                        "--iterations", "1",
                        "--seed",       "4",
                        "--catalogue",  "extended",
                        "--disable",    "2,horspool (unrolled),EBOM,hash3",
                        "--json",       Path("e.json"),
                        "--out",        Path("e.dpl"),
                        "--checkpoint", Path("e.ckpt")});
  ASSERT_EQ(e.status, 0) << e.err;
  const std::set<std::string> names = JsonAlgorithms(Slurp(Path("e.json")));
  for (const char* left : {"Knuth-Morris-Pratt", "Horspool (unrolled)", "EBOM", "Hash3"})
    EXPECT_EQ(names.count(left), 0u) << left;
  EXPECT_EQ(names.count("Hash5"), 1u);
  EXPECT_EQ(names.count("BNDM"), 1u);
  // The checkpoint records the names, so that a resumed run leaves them out too.
  EXPECT_NE(Slurp(Path("e.ckpt")).find("2,7,EBOM,Hash3"), std::string::npos);

  struct Case {
    std::vector<std::string> options;
    const char* message;
  };
  const Case cases[] = {
      {{"--disable", "EBOM"},
       "--disable: EBOM is an entry of the extended catalogue; add --catalogue extended"},
      {{"--disable", "Horsepool"}, "--disable: no exact algorithm is called 'Horsepool'"},
      {{"--disable", "3,14"}, "--disable expects a whole number in 0..13, got '14'"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"run", "exact", "--max-m", "2", "--max-sigma", "2"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const Result bad = Run(args);
    EXPECT_EQ(bad.status, 2) << c.message;
    EXPECT_NE(bad.err.find(c.message), std::string::npos) << bad.err;
  }
}

std::vector<std::string> CsvRows(const std::string& text) {
  std::vector<std::string> rows;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) rows.push_back(line);
  return rows;
}

TEST_F(CliExtendedCatalogue, DetailMeasuresTheExtendedEntriesIntoItsCsv) {
  // m 1..17: SSEF refuses the lengths below 16.
  const std::vector<std::string> common = {"--modus",       "0", "--var-value", "17",
                                           "--const-value", "4", "--text-size", "100KB",
                                           "--cycles",      "1", "--seed",      "3"};
  std::vector<std::string> args = {"detail", "exact", "--catalogue", "extended", "--plugin",
                                   "memmem", "--csv", Path("e.csv"), "--out",    Path("e.det")};
  args.insert(args.end(), common.begin(), common.end());
  const Result r = Run(args);
  ASSERT_EQ(r.status, 0) << r.err;

  const std::span<const TExtendedEntry> extended = DescribeKind(kSimpleKind).Extended;
  const std::vector<std::string> rows = CsvRows(Slurp(Path("e.csv")));
  ASSERT_EQ(rows.size(), 1u + 17);
  const std::vector<std::string> header = CsvHeader(rows[0]);
  const std::size_t first = 1 + TSimpleKind::N;
  ASSERT_EQ(header.size(), first + extended.size() + 1);
  EXPECT_EQ(header.back(), "memmem");
  for (std::size_t point = 1; point < rows.size(); ++point) {
    const std::vector<std::string> row = CsvHeader(rows[point]);
    ASSERT_EQ(row.size(), header.size()) << rows[point];
    const int32_t m = std::stoi(row[0]);
    for (std::size_t e = 0; e < extended.size(); ++e) {
      const TExtendedEntry& entry = extended[e];
      EXPECT_EQ(header[first + e], entry.Name);
      // A refused length has no sample, so no median: 0, as for a plug-in.
      const bool runs =
          (entry.Supported == nullptr || entry.Supported()) && m >= entry.MinM && m <= entry.MaxM;
      EXPECT_EQ(std::stoll(row[first + e]) > 0, runs) << entry.Name << " m=" << m;
    }
  }

  // The detail file keeps the specified catalogue, as without the option.
  std::vector<std::string> plain = {"detail",      "exact", "--csv",
                                    Path("s.csv"), "--out", Path("s.det")};
  plain.insert(plain.end(), common.begin(), common.end());
  ASSERT_EQ(Run(plain).status, 0);
  EXPECT_EQ(std::filesystem::file_size(Path("e.det")), std::filesystem::file_size(Path("s.det")));
  EXPECT_EQ(CsvHeader(CsvRows(Slurp(Path("s.csv")))[0]),
            std::vector<std::string>(header.begin(), header.begin() + first));

  // Without --csv their medians would have nowhere to go.
  const Result no_csv = Run({"detail", "exact", "--catalogue", "extended", "--out", Path("n.det")});
  EXPECT_EQ(no_csv.status, 2);
  EXPECT_NE(no_csv.err.find("--csv FILE"), std::string::npos) << no_csv.err;
  EXPECT_FALSE(std::filesystem::exists(Path("n.det")));
}

TEST_F(CliExtendedCatalogue, CompareTakesTheRunsNames) {
  for (const char* name : {"a.json", "b.json"}) {
    const Result r = Run({"run", "exact", "--catalogue", "extended", "--max-m", "3", "--max-sigma",
                          "3", "--text-size", "10KB", "--iterations", "2", "--seed", "4", "--json",
                          Path(name), "--out", Path(std::string(name) + ".dpl")});
    ASSERT_EQ(r.status, 0) << r.err;
  }
  const auto compare = [&](const std::string& algorithm) {
    return Run({"compare", Path("a.json"), Path("b.json"), "--algorithm", algorithm, "--csv",
                Path("c.csv")});
  };
  // Hash3, the first extended entry, follows the 14 of the catalogue.
  for (const auto& [index, name] : {std::pair{"14", "hash3"}, std::pair{"11", "Shift-or"}}) {
    const Result by_index = compare(index);
    ASSERT_EQ(by_index.status, 0) << by_index.err;
    const std::string csv = Slurp(Path("c.csv"));
    const Result by_name = compare(name);
    ASSERT_EQ(by_name.status, 0) << by_name.err;
    EXPECT_EQ(by_name.out, by_index.out);
    EXPECT_EQ(Slurp(Path("c.csv")), csv);
  }
  const Result unknown = compare("Hash4");
  EXPECT_EQ(unknown.status, 2);
  EXPECT_NE(unknown.err.find("no entry called 'Hash4'; closest: Hash3"), std::string::npos)
      << unknown.err;
}

}  // namespace
}  // namespace mb
