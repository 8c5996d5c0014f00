// Plug-ins in a run from the command line: the baselines and a file beside
// the catalogue in the CSV, the JSON (read back by show), the text map and the
// map picture; the result file keeps the catalogue's layout; a plug-in that
// goes wrong on a larger text is logged like a catalogue entry; refusals exit 2.

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cli_harness.h"
#include "core/kinds.h"
#include "results/result_file.h"

namespace mb {
namespace {

using test::Result;

std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  std::string field;
  bool quoted = false;
  for (char c : line) {
    if (c == '"') {
      quoted = !quoted;
    } else if (c == ',' && !quoted) {
      fields.push_back(field);
      field.clear();
    } else {
      field += c;
    }
  }
  fields.push_back(field);
  return fields;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class CliRunPlugins : public test::CliTest {};

TEST_F(CliRunPlugins, BaselinesAndTheExampleStandBesideTheCatalogue) {
  const std::vector<std::string> common = {"--max-m",     "4",     "--max-sigma",  "4",
                                           "--text-size", "20000", "--iterations", "2",
                                           "--seed",      "7"};
  std::vector<std::string> with = {
      "run",      "exact",           "--plugin", "memmem",      "--plugin",   "std-bmh",
      "--plugin", MB_EXAMPLE_PLUGIN, "--csv",    Path("p.csv"), "--json",     Path("p.json"),
      "--map",    Path("p.png"),     "--legend", "--out",       Path("p.dpl")};
  with.insert(with.end(), common.begin(), common.end());
  const Result r = Run(with);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out.find("hat falsches Ergebnis"), std::string::npos) << r.out;
  EXPECT_NE(r.err.find("catalogue's entries only"), std::string::npos) << r.err;

  // CSV: the fixed columns first, then one column per plug-in, every time > 0.
  const std::vector<std::string> csv = Lines(Slurp(Path("p.csv")));
  ASSERT_EQ(csv.size(), 1u + 4 * 3);
  const std::vector<std::string> header = Fields(csv[0]);
  const std::size_t fixed = 2 + TSimpleKind::N + 4;
  ASSERT_EQ(header.size(), fixed + 3);
  EXPECT_EQ(header[fixed - 4], "best");
  EXPECT_EQ(header[fixed], "memmem");
  EXPECT_EQ(header[fixed + 1], "std-bmh");
  EXPECT_EQ(header[fixed + 2], "Two-Way (example)");
  for (std::size_t i = 1; i < csv.size(); ++i) {
    const std::vector<std::string> row = Fields(csv[i]);
    ASSERT_EQ(row.size(), header.size()) << csv[i];
    for (std::size_t c = fixed; c < row.size(); ++c) EXPECT_GT(std::stoll(row[c]), 0) << csv[i];
  }

  // JSON: show reads the plug-ins back, with the same columns and map symbols.
  const Result show = Run({"show", Path("p.json"), "--csv"});
  ASSERT_EQ(show.status, 0) << show.err;
  EXPECT_EQ(Fields(Lines(show.out)[0]), header);
  const Result map = Run({"show", Path("p.json")});
  EXPECT_NE(map.out.find("a = memmem (plug-in)"), std::string::npos) << map.out;
  EXPECT_NE(map.out.find("c = Two-Way (example) (plug-in)"), std::string::npos) << map.out;

  // The picture's legend is longer than the catalogue's alone.
  std::vector<std::string> without = {"run",      "exact", "--map",      Path("c.png"),
                                      "--legend", "--out", Path("c.dpl")};
  without.insert(without.end(), common.begin(), common.end());
  ASSERT_EQ(Run(without).status, 0);
  const QImage plugins_map(QString::fromStdString(Path("p.png")));
  const QImage catalogue_map(QString::fromStdString(Path("c.png")));
  ASSERT_FALSE(plugins_map.isNull());
  // The legend stands right of the map: its last drawn row lies lower with
  // the plug-ins' rows below the catalogue's.
  const auto lowest_legend_row = [](const QImage& image) {
    const QRgb background = image.pixel(image.width() - 1, image.height() - 1);
    for (int y = image.height() - 1; y >= 0; --y)
      for (int x = image.width() - 200; x < image.width(); ++x)
        if (image.pixel(x, y) != background) return y;
    return -1;
  };
  EXPECT_GE(plugins_map.height(), catalogue_map.height());
  EXPECT_GT(lowest_legend_row(plugins_map), lowest_legend_row(catalogue_map) + 20);
  // show draws the same picture from the JSON, the legend included unasked:
  // without it the plug-ins' colours could not be told apart.
  ASSERT_EQ(Run({"show", Path("p.json"), "--map", Path("s.png")}).status, 0);
  EXPECT_EQ(QImage(QString::fromStdString(Path("s.png"))), plugins_map);

  // The result file: the catalogue's layout (its header the same but for the
  // run time, a grid of the catalogue's entries only), read back like any
  // other.
  const std::string withPlugins = Slurp(Path("p.dpl")), catalogue = Slurp(Path("c.dpl"));
  EXPECT_EQ(withPlugins.size(), static_cast<std::size_t>(ResultFileSize(kSimpleKind, 4, 4)));
  EXPECT_EQ(withPlugins.size(), catalogue.size());
  constexpr std::size_t kRunTime = 24, kRunTimeEnd = 32;  // the only header field that differs
  const std::size_t headerSize = static_cast<std::size_t>(ResultHeaderSize(kSimpleKind));
  ASSERT_GE(withPlugins.size(), headerSize);
  EXPECT_EQ(withPlugins.substr(0, kRunTime), catalogue.substr(0, kRunTime));
  EXPECT_EQ(withPlugins.substr(kRunTimeEnd, headerSize - kRunTimeEnd),
            catalogue.substr(kRunTimeEnd, headerSize - kRunTimeEnd));
  // Its grid holds the catalogue's times of the run where they belong: the
  // cells it shows are the run's CSV without the plug-ins' columns.
  const Result shown = Run({"show", Path("p.dpl"), "--csv"});
  ASSERT_EQ(shown.status, 0) << shown.err;
  const std::vector<std::string> dplCsv = Lines(shown.out);
  ASSERT_EQ(dplCsv.size(), csv.size());
  for (std::size_t i = 1; i < csv.size(); ++i) {
    const std::vector<std::string> run = Fields(csv[i]), file = Fields(dplCsv[i]);
    ASSERT_GE(file.size(), 2 + TSimpleKind::N) << dplCsv[i];
    EXPECT_TRUE(std::equal(run.begin(), run.begin() + 2 + TSimpleKind::N, file.begin()))
        << csv[i] << "\n"
        << dplCsv[i];
  }
}

TEST_F(CliRunPlugins, EveryKindRunsItsBaseline) {
  struct Case {
    const char* kind;
    const char* plugin;
  };
  for (const Case& c : {Case{"multi", "hyperscan"}, Case{"approx", "tre"}}) {
    SCOPED_TRACE(c.plugin);
    const Result r = Run({"run", c.kind, "--plugin", c.plugin, "--max-m", "5", "--max-sigma", "4",
                          "--text-size", "3000", "--iterations", "1", "--seed", "3", "--csv",
                          Path("k.csv"), "--out", Path("k.dpl")});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.find("hat falsches Ergebnis"), std::string::npos) << r.out;
    const std::vector<std::string> csv = Lines(Slurp(Path("k.csv")));
    EXPECT_EQ(Fields(csv[0]).back(), c.plugin);
  }
}

TEST_F(CliRunPlugins, RefusalsExitWithTwoBeforeAnyMeasurement) {
  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  const std::string dir = MB_TEST_PLUGIN_DIR;
  const std::vector<Case> cases = {
      {{"run", "exact", "--plugin", dir + "/drops_last_hit.so"}, "fehlt"},
      {{"run", "exact", "--plugin", dir + "/no_entry.so"}, "mb_plugin_entry"},
      {{"run", "exact", "--plugin", dir + "/bad_abi.so"}, "ABI"},
      {{"run", "exact", "--plugin", dir + "/bad_kind.so"}, "kind"},
      {{"run", "multi", "--plugin", "memmem"}, "exact"},
      {{"run", "exact", "--plugin", "no-such-baseline"}, "path"},
      {{"search", "exact", "--plugin", dir + "/drops_last_hit.so", "--text", "/dev/null",
        "--pattern", "/dev/null"},
       "fehlt"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.args;
    if (args[0] == "run") args.insert(args.end(), {"--out", Path("never.dpl")});
    const Result r = Run(args);
    EXPECT_EQ(r.status, 2) << c.args[3] << "\n" << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(Path("never.dpl")));
  }
}

TEST_F(CliRunPlugins, APluginThatGoesWrongOnALongTextIsLoggedUnderItsName) {
  const Result r =
      Run({"run", "exact", "--plugin", std::string(MB_TEST_PLUGIN_DIR) + "/long_text_fault.so",
           "--max-m", "1", "--max-sigma", "2", "--text-size", "10KB", "--iterations", "1", "--seed",
           "1", "--out", Path("x.dpl")});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> log = Lines(r.out);
  const auto wrong = std::find(log.begin(), log.end(),
                               "long-text-fault hat falsches Ergebnis geliefert bei m=1, Sigma=2");
  ASSERT_NE(wrong, log.end()) << r.out;
  // The hit counts of the reference (the first catalogue entry) and the plug-in.
  ASSERT_NE(wrong + 1, log.end());
  EXPECT_EQ(wrong[1].rfind("Pos: ", 0), 0u) << wrong[1];
  EXPECT_NE(wrong[1].find(", long-text-fault: "), std::string::npos) << wrong[1];
  EXPECT_NE(r.out.find("long-text-fault: fehlt"), std::string::npos) << r.out;
}

TEST_F(CliRunPlugins, DetailMeasuresPluginsIntoItsCsv) {
  const Result r = Run({"detail", "exact", "--plugin", "memmem", "--plugin", MB_EXAMPLE_PLUGIN,
                        "--var-value", "5", "--cycles", "3", "--text-size", "100KB", "--seed", "2",
                        "--csv", Path("d.csv"), "--out", Path("d.det")});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> csv = Lines(Slurp(Path("d.csv")));
  ASSERT_EQ(csv.size(), 1u + 5);
  const std::vector<std::string> header = Fields(csv[0]);
  ASSERT_EQ(header.size(), 1 + TSimpleKind::N + 2);
  EXPECT_EQ(header[1 + TSimpleKind::N], "memmem");
  // Every point has a median for both: a search of 100 KB takes more than
  // the tenth of a microsecond the medians count in, also without hit list.
  for (std::size_t i = 1; i < csv.size(); ++i) {
    const std::vector<std::string> row = Fields(csv[i]);
    ASSERT_EQ(row.size(), header.size());
    EXPECT_GT(std::stoll(row[1 + TSimpleKind::N]), 0) << csv[i];
    EXPECT_GT(std::stoll(row[2 + TSimpleKind::N]), 0) << csv[i];
  }
  // The detail file is the catalogue's alone; without --csv the plug-ins'
  // medians would have nowhere to go.
  EXPECT_EQ(Run({"show", Path("d.det")}).status, 0);
  EXPECT_EQ(Run({"detail", "exact", "--plugin", "memmem", "--out", Path("e.det")}).status, 2);
}

TEST_F(CliRunPlugins, SearchRunsAPluginOnFiles) {
  Write("text", std::string("abracadabra\0abra", 16));
  Write("pattern", "abra");
  const Result r = Run({"search", "exact", "--plugin", "memmem", "--text", Path("text"),
                        "--pattern", Path("pattern")});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "1\n8\n13\n");
}

}  // namespace
}  // namespace mb
