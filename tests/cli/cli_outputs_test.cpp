// The files run and show write beside their log, each held against another
// source: the CSV against the result file read back, the pictures against
// the grid they draw, the result file's default folder, the options that
// change what a run records, and the exit status when a file cannot be written.

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cli_harness.h"
#include "core/kinds.h"
#include "core/model.h"
#include "results/result_file.h"

namespace mb {
namespace {

namespace fs = std::filesystem;

using test::Result;

constexpr uint32_t kWhite = 0xFFFFFF, kBlack = 0;

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The fields of a CSV line; a quoted field may hold commas and doubled quotes.
std::vector<std::string> CsvFields(const std::string& line) {
  std::vector<std::string> fields(1);
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted && c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
      fields.back() += '"';
      ++i;
    } else if (c == '"') {
      quoted = !quoted;
    } else if (c == ',' && !quoted) {
      fields.emplace_back();
    } else {
      fields.back() += c;
    }
  }
  return fields;
}

// The names in folder, sorted; a sub-folder's name ends in '/'.
std::vector<std::string> Listing(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    names.push_back(entry.path().filename().string() + (entry.is_directory() ? "/" : ""));
  std::sort(names.begin(), names.end());
  return names;
}

std::size_t AlgorithmsOf(int32_t kind) {
  return kind == kMultiKind ? TMultiKind::N : kind == kApproxKind ? TApproxKind::N : TSimpleKind::N;
}

// A result file read back: its settings and every algorithm's time per cell.
struct TGrid {
  TSettings Settings;
  std::size_t N = 0;
  std::vector<int64_t> Times;  // file order: sigma, then m, then algorithm

  int64_t Time(int32_t m, int32_t sigma, std::size_t a) const {
    const auto cell = static_cast<std::size_t>((sigma - 2) * Settings.MaxM + m - 1);
    return Times[cell * N + a];
  }
  // The fastest algorithm with a time, the lowest index among equal times;
  // -1 when no algorithm has one.
  int Best(int32_t m, int32_t sigma) const {
    int best = -1;
    for (std::size_t a = 0; a < N; ++a) {
      const int64_t t = Time(m, sigma, a);
      if (t > 0 && (best < 0 || t < Time(m, sigma, static_cast<std::size_t>(best))))
        best = static_cast<int>(a);
    }
    return best;
  }
};

TGrid ReadGrid(const std::string& path, int32_t kind) {
  TModel model;
  TResultData data;
  TGrid grid;
  EXPECT_EQ(ReadResultFile(path, kind, model, kDefaultScalePosition, data), "") << path;
  grid.Settings = data.Settings;
  grid.N = AlgorithmsOf(kind);
  grid.Times = data.Grid;
  EXPECT_EQ(grid.Times.size(), grid.N * static_cast<std::size_t>(grid.Settings.MaxSigma - 1) *
                                   static_cast<std::size_t>(grid.Settings.MaxM));
  return grid;
}

// ---- pictures ---------------------------------------------------------------

struct TPicture {
  int32_t Width = 0, Height = 0;
  std::vector<uint32_t> Rgb;  // 0xRRGGBB, top row first

  uint32_t Pixel(int32_t x, int32_t y) const {
    return Rgb[static_cast<std::size_t>(y) * static_cast<std::size_t>(Width) +
               static_cast<std::size_t>(x)];
  }
  bool operator==(const TPicture&) const = default;
};

uint32_t Byte(const std::string& b, std::size_t at) {
  return static_cast<unsigned char>(b[at]);
}
uint32_t Le32(const std::string& b, std::size_t at) {
  return Byte(b, at) | Byte(b, at + 1) << 8 | Byte(b, at + 2) << 16 | Byte(b, at + 3) << 24;
}

// An uncompressed 24-bit BMP, bottom row first; an empty picture for anything else.
TPicture ReadBmp(const std::string& b) {
  TPicture p;
  if (b.size() < 54 || b.compare(0, 2, "BM") != 0 || (Byte(b, 28) | Byte(b, 29) << 8) != 24)
    return p;
  const auto width = static_cast<int32_t>(Le32(b, 18)), height = static_cast<int32_t>(Le32(b, 22));
  const std::size_t offset = Le32(b, 10);
  const std::size_t stride = (static_cast<std::size_t>(width) * 3 + 3) / 4 * 4;
  if (width <= 0 || height <= 0 || b.size() < offset + stride * static_cast<std::size_t>(height))
    return p;
  p.Width = width;
  p.Height = height;
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) {
      const std::size_t at = offset + stride * static_cast<std::size_t>(height - 1 - y) +
                             3 * static_cast<std::size_t>(x);
      p.Rgb.push_back(Byte(b, at + 2) << 16 | Byte(b, at + 1) << 8 | Byte(b, at));
    }
  return p;
}

// A PNG as Qt's reader decodes it; an empty picture for anything else.
TPicture ReadPng(const std::string& b) {
  TPicture p;
  QImage image;
  if (b.compare(0, 8, std::string("\x89PNG\r\n\x1a\n", 8)) != 0 ||
      !image.loadFromData(reinterpret_cast<const uchar*>(b.data()), static_cast<int>(b.size()),
                          "PNG"))
    return p;
  image = image.convertToFormat(QImage::Format_RGB32);
  p.Width = image.width();
  p.Height = image.height();
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) p.Rgb.push_back(image.pixel(x, y) & 0xFFFFFFu);
  return p;
}

// The picture at path, which must be of the format its name says.
TPicture ReadPicture(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const bool png = path.size() > 4 && path.compare(path.size() - 4, 4, ".png") == 0;
  const TPicture picture = png ? ReadPng(bytes) : ReadBmp(bytes);
  EXPECT_GT(picture.Width, 0) << path << " is no " << (png ? "PNG" : "BMP") << " picture";
  return picture;
}

// Where the map sits in an exported picture: the framed map of MaxM x
// (MaxSigma - 1) square cells at (60, 40), 100 pixels wider and 80 higher
// than the map, and the legend's swatches right of that.
struct TMapLayout {
  int32_t Cell = 0, Width = 0, Height = 0, MaxSigma = 0;

  explicit TMapLayout(const TSettings& s) : MaxSigma(s.MaxSigma) {
    int32_t width = 0;
    MapCellSize(s.MaxM, s.MaxSigma, width, Cell);
    Width = Cell * s.MaxM + 100;
    Height = Cell * (s.MaxSigma - 1) + 80;
  }
  // The colour in the middle of cell (m, sigma).
  uint32_t CellColour(const TPicture& p, int32_t m, int32_t sigma) const {
    return p.Pixel(60 + (m - 1) * Cell + Cell / 2, 40 + (MaxSigma - sigma) * Cell + Cell / 2);
  }
  // The colour of the legend's swatch in row `row`, one row per algorithm listed.
  uint32_t SwatchColour(const TPicture& p, int32_t row) const {
    return p.Pixel(Width + 10 + 7, 40 + 18 * row + 2 + 7);
  }
};

// The middle row of the comparison chart's bar of algorithm a.
int32_t BarRow(std::size_t a) {
  return 17 * (static_cast<int32_t>(a) + 2) + 7;
}

// ---- the fixture ------------------------------------------------------------

struct TKindCase {
  const char* Word;
  int32_t Kind;
  std::vector<std::string> Options;  // grid size and the kind's own options
  std::string Disabled;              // the --disable list
};

const TKindCase kKinds[] = {
    {"exact", kSimpleKind, {"--max-m", "4", "--max-sigma", "4"}, "1,5"},
    {"multi", kMultiKind, {"--count", "3", "--max-m", "3", "--max-sigma", "3"}, "2"},
    {"approx", kApproxKind, {"--max-m", "4", "--max-sigma", "3"}, "3"},
};

std::vector<bool> DisabledSet(const std::string& list, std::size_t n) {
  std::vector<bool> disabled(n, false);
  std::istringstream in(list);
  for (std::string index; std::getline(in, index, ',');)
    disabled[static_cast<std::size_t>(std::stoi(index))] = true;
  return disabled;
}

class CliOutputs : public test::CliTest {
 protected:
  // A tiny run of kind c with the options after it.
  Result RunKind(const TKindCase& c, std::vector<std::string> more) const {
    std::vector<std::string> args = {"run", c.Word};
    args.insert(args.end(), c.Options.begin(), c.Options.end());
    for (const char* a : {"--iterations", "2", "--text-size", "10KB", "--seed", "9"})
      args.push_back(a);
    args.insert(args.end(), more.begin(), more.end());
    return Run(args);
  }

  // The algorithm names of a result file's kind in catalogue order, as the
  // legend of show's text map lists them.
  std::vector<std::string> NamesOf(const std::string& dpl) const {
    const Result r = Run({"show", dpl});
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string symbols = "0123456789ABCDEFGHIJ";
    std::vector<std::string> names;
    for (const std::string& line : Lines(r.out))
      if (line.size() > 6 && line.compare(0, 2, "  ") == 0 && line.compare(3, 3, " = ") == 0 &&
          line[2] == symbols[names.size()])
        names.push_back(line.substr(6));
    return names;
  }
};

// ---- CSV and --disable ------------------------------------------------------

// The CSV of a run holds the result file's grid: every time under its
// algorithm's name, and as best the fastest algorithm measured in the cell.
// Algorithms left out by --disable are never timed: no samples, no times,
// never best.
TEST_F(CliOutputs, CsvHoldsTheResultFileCellByCell) {
  for (const TKindCase& c : kKinds) {
    SCOPED_TRACE(c.Word);
    const std::string dpl = Path("r.dpl"), csv = Path("r.csv"), samples = Path("s.csv");
    const Result r =
        RunKind(c, {"--disable", c.Disabled, "--out", dpl, "--csv", csv, "--samples", samples});
    ASSERT_EQ(r.status, 0) << r.err;
    const TGrid grid = ReadGrid(dpl, c.Kind);
    const std::vector<std::string> names = NamesOf(dpl);
    ASSERT_EQ(names.size(), grid.N);
    const std::vector<bool> disabled = DisabledSet(c.Disabled, grid.N);

    const std::vector<std::string> lines = Lines(Slurp(csv));
    std::vector<std::string> header = {"m", "sigma"};
    header.insert(header.end(), names.begin(), names.end());
    for (const char* field : {"best", "verdict", "tied_with", "hits"}) header.push_back(field);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(CsvFields(lines[0]), header);
    const TSettings& s = grid.Settings;
    ASSERT_EQ(lines.size(), 1u + static_cast<std::size_t>((s.MaxSigma - 1) * s.MaxM));

    std::vector<int64_t> longest(grid.N, 0);
    std::size_t line = 1;
    for (int32_t sigma = 2; sigma <= s.MaxSigma; ++sigma)
      for (int32_t m = 1; m <= s.MaxM; ++m, ++line) {
        const std::vector<std::string> f = CsvFields(lines[line]);
        ASSERT_EQ(f.size(), header.size()) << lines[line];
        EXPECT_EQ(f[0], std::to_string(m));
        EXPECT_EQ(f[1], std::to_string(sigma));
        for (std::size_t a = 0; a < grid.N; ++a) {
          const int64_t t = grid.Time(m, sigma, a);
          EXPECT_EQ(f[2 + a], std::to_string(t)) << names[a] << " at m=" << m << " sigma=" << sigma;
          if (disabled[a]) {
            EXPECT_EQ(t, 0) << names[a] << " is left out";
          }
          longest[a] = std::max(longest[a], t);
        }
        const int best = grid.Best(m, sigma);
        ASSERT_GE(best, 0) << "m=" << m << " sigma=" << sigma;
        EXPECT_FALSE(disabled[static_cast<std::size_t>(best)]);
        EXPECT_EQ(f[2 + grid.N], names[static_cast<std::size_t>(best)])
            << "m=" << m << " sigma=" << sigma;
      }
    for (std::size_t a = 0; a < grid.N; ++a) EXPECT_EQ(longest[a] > 0, !disabled[a]) << names[a];

    std::set<std::string> timed;
    const std::vector<std::string> rows = Lines(Slurp(samples));
    for (std::size_t i = 1; i < rows.size(); ++i) timed.insert(CsvFields(rows[i]).at(2));
    std::set<std::string> enabled;
    for (std::size_t a = 0; a < grid.N; ++a)
      if (!disabled[a]) enabled.insert(names[a]);
    EXPECT_EQ(timed, enabled);
  }
}

// ---- the default folder -----------------------------------------------------

// Without --out the result file goes, under its automatic name, into the
// folder Daten beside the program file, wherever the program is started; the
// program does not make that folder.
TEST_F(CliOutputs, WithoutOutTheResultGoesIntoDatenBesideTheProgram) {
  const fs::path program = dir_ / "program", work = dir_ / "work", data = program / "Daten";
  fs::create_directories(program);
  fs::create_directories(work);
  const std::string cli = (program / "matchbench-cli").string();
  fs::copy_file(MB_CLI_PATH, cli);
  fs::permissions(cli, fs::perms::owner_all, fs::perm_options::add);

  const std::vector<std::string> grid = {"--max-m",     "2",    "--max-sigma",  "3",
                                         "--text-size", "10KB", "--iterations", "1"};
  std::vector<std::string> args = {"run", "exact"};
  args.insert(args.end(), grid.begin(), grid.end());
  Result r = RunIn(cli, work.string(), args);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("Daten/"), std::string::npos) << r.err;
  EXPECT_EQ(Listing(program), std::vector<std::string>{"matchbench-cli"});
  EXPECT_TRUE(fs::is_empty(work));

  fs::create_directory(data);
  struct Case {
    std::vector<std::string> args;
    const char* prefix;
    const char* suffix;
  };
  const Case cases[] = {
      {{"run", "exact"}, "", "_2_3_10kb_(1).dpl"},
      {{"run", "multi", "--count", "4"}, "Multi_", "_2_3_10kb_4_(1).dpl"},
      {{"run", "approx", "--error-quote", "50"}, "Approx_", "_2_3_10kb_50_(1).dpl"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.prefix);
    args = c.args;
    args.insert(args.end(), grid.begin(), grid.end());
    r = RunIn(cli, work.string(), args);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> saved = Listing(data);
    ASSERT_EQ(saved.size(), 1u);
    const std::string& name = saved[0];
    EXPECT_EQ(name.rfind(c.prefix, 0), 0u) << name;
    ASSERT_GT(name.size(), std::strlen(c.suffix));
    EXPECT_EQ(name.substr(name.size() - std::strlen(c.suffix)), c.suffix);
    EXPECT_EQ(r.err, "Saved " + (data / name).string() + "\n");
    EXPECT_EQ(Listing(program), (std::vector<std::string>{"Daten/", "matchbench-cli"}));
    EXPECT_TRUE(fs::is_empty(work));
    fs::remove(data / name);
  }
}

// ---- files that cannot be written -------------------------------------------

// A result file, CSV, JSON, sample file or picture that cannot be written
// ends the command with exit status 1 and the file's name on stderr; the
// file is not there afterwards, nor any temporary file beside it. Outputs
// written before the failing one stay.
TEST_F(CliOutputs, UnwritableOutputsEndWithStatusOneAndLeaveNothingHalfWritten) {
  // "blocker" is a file, so nothing can be made inside it, also for root;
  // renaming a finished file over the folder "dir.*" fails.
  Write("blocker", "x");
  fs::create_directory(Path("dir.dpl"));
  fs::create_directory(Path("dir.png"));
  const std::string in = Path("in.dpl");
  {
    TModel model;
    model.Simple.Settings.MaxM = 2;
    model.Simple.Settings.MaxSigma = 3;
    InitGlobalArrays(model, kSimpleKind);
    model.Simple.Statistics(1, 2)[4] = 1000;
    Write("in.dpl", ResultFileBytes(model, kSimpleKind, kDefaultScalePosition));
  }
  const std::string ok = Path("ok.dpl");
  const std::vector<std::string> run = {"run",         "exact", "--max-m",      "1",
                                        "--max-sigma", "2",     "--text-size",  "10KB",
                                        "--seed",      "1",     "--iterations", "1"};
  struct Case {
    std::vector<std::string> args;  // after run's or show's own
    std::string failing;
    std::vector<std::string> left;  // what the command wrote before it failed
    bool show;
  };
  const Case cases[] = {
      {{"--out", Path("blocker/r.dpl")}, Path("blocker/r.dpl"), {}, false},
      {{"--out", Path("dir.dpl")}, Path("dir.dpl"), {}, false},
      {{"--out", ok, "--csv", Path("blocker/r.csv")}, Path("blocker/r.csv"), {"ok.dpl"}, false},
      {{"--out", ok, "--csv", Path("dir.dpl")}, Path("dir.dpl"), {"ok.dpl"}, false},
      {{"--out", ok, "--json", Path("blocker/r.json")}, Path("blocker/r.json"), {"ok.dpl"}, false},
      {{"--out", ok, "--samples", Path("blocker/s.csv")}, Path("blocker/s.csv"), {"ok.dpl"}, false},
      {{"--out", ok, "--memory-csv", Path("blocker/m.csv")},
       Path("blocker/m.csv"),
       {"ok.dpl"},
       false},
      {{"--out", ok, "--map", Path("blocker/r.bmp")}, Path("blocker/r.bmp"), {"ok.dpl"}, false},
      {{"--out", ok, "--csv", Path("ok.csv"), "--map", Path("blocker/r.png")},
       Path("blocker/r.png"),
       {"ok.csv", "ok.dpl"},
       false},
      {{"--out", ok, "--map", Path("dir.png")}, Path("dir.png"), {"ok.dpl"}, false},
      {{"--map", Path("blocker/m.bmp")}, Path("blocker/m.bmp"), {}, true},
      {{"--map", Path("dir.png"), "--legend"}, Path("dir.png"), {}, true},
      {{"--chart", "1", "2", Path("blocker/c.png")}, Path("blocker/c.png"), {}, true},
      {{"--map", Path("ok.png"), "--chart", "1", "2", Path("dir.png")},
       Path("dir.png"),
       {"ok.png"},
       true},
  };
  const std::vector<std::string> always = {"blocker", "dir.dpl/", "dir.png/",
                                           "in.dpl",  "stderr",   "stdout"};
  for (const Case& c : cases) {
    std::vector<std::string> args = c.show ? std::vector<std::string>{"show", in} : run;
    args.insert(args.end(), c.args.begin(), c.args.end());
    std::string line;
    for (const std::string& a : args) line += " " + a;
    SCOPED_TRACE(line);
    const Result r = Run(args);
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find(c.failing), std::string::npos) << r.err;
    std::vector<std::string> expected = always;
    expected.insert(expected.end(), c.left.begin(), c.left.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Listing(dir_), expected);
    EXPECT_TRUE(fs::is_empty(Path("dir.dpl")));
    EXPECT_TRUE(fs::is_empty(Path("dir.png")));
    EXPECT_EQ(Slurp(Path("blocker")), "x");
    for (const std::string& name : c.left) fs::remove(Path(name));
  }
}

// ---- pictures -----------------------------------------------------------------

// run --map paints every cell in the colour of the cell's best algorithm in
// the result file, the colour its legend swatch shows; the legend lists the
// algorithms run, in catalogue order. show --map draws the same map from the
// result file, as BMP or PNG by the name, pixel for pixel the same.
TEST_F(CliOutputs, MapsPaintEachCellInItsBestAlgorithmsColour) {
  for (const TKindCase& c : {kKinds[0], kKinds[1]}) {
    SCOPED_TRACE(c.Word);
    const std::string dpl = Path("r.dpl"),
                      picture = Path(c.Kind == kSimpleKind ? "r.png" : "r.bmp");
    const Result r =
        RunKind(c, {"--disable", c.Disabled, "--out", dpl, "--map", picture, "--legend"});
    ASSERT_EQ(r.status, 0) << r.err;
    const TGrid grid = ReadGrid(dpl, c.Kind);
    const TMapLayout layout(grid.Settings);
    const TPicture map = ReadPicture(picture);
    ASSERT_GT(map.Width, layout.Width + 60);
    ASSERT_GE(map.Height, layout.Height);

    const std::vector<bool> disabled = DisabledSet(c.Disabled, grid.N);
    std::vector<int32_t> row(grid.N, -1);  // legend rows of the algorithms run
    for (std::size_t a = 0, next = 0; a < grid.N; ++a)
      if (!disabled[a]) row[a] = static_cast<int32_t>(next++);
    for (int32_t sigma = 2; sigma <= grid.Settings.MaxSigma; ++sigma)
      for (int32_t m = 1; m <= grid.Settings.MaxM; ++m) {
        const int best = grid.Best(m, sigma);
        ASSERT_GE(best, 0);
        EXPECT_EQ(layout.CellColour(map, m, sigma),
                  layout.SwatchColour(map, row[static_cast<std::size_t>(best)]))
            << "m=" << m << " sigma=" << sigma << " best " << best;
      }
    // The frame: white corners, the map's outline at its top left.
    EXPECT_EQ(map.Pixel(0, 0), kWhite);
    EXPECT_EQ(map.Pixel(layout.Width - 1, layout.Height - 1), kWhite);
    EXPECT_EQ(map.Pixel(60, 40), kBlack);

    // show draws the run's map again, without the legend, in both formats.
    ASSERT_EQ(Run({"show", dpl, "--map", Path("s.bmp")}).status, 0);
    ASSERT_EQ(Run({"show", dpl, "--map", Path("s.png")}).status, 0);
    const TPicture bmp = ReadPicture(Path("s.bmp")), png = ReadPicture(Path("s.png"));
    ASSERT_EQ(bmp.Width, layout.Width);
    ASSERT_EQ(bmp.Height, layout.Height);
    EXPECT_TRUE(bmp == png);
    bool same = true;
    for (int32_t y = 0; y < layout.Height && same; ++y)
      for (int32_t x = 0; x < layout.Width && same; ++x) same = bmp.Pixel(x, y) == map.Pixel(x, y);
    EXPECT_TRUE(same) << "show's map differs from the run's";
  }
}

// show --map and --chart of a result file made up so that every cell has
// another best algorithm: the map's cells in the best's colour, the chart's
// bars as long as the times at the given scale, each in its algorithm's
// colour, none for an algorithm that did not run, on a white ground.
TEST_F(CliOutputs, ShowDrawsMapAndChartFromTheFile) {
  TModel model;
  model.Simple.Settings.MaxM = 3;
  model.Simple.Settings.MaxSigma = 4;
  InitGlobalArrays(model, kSimpleKind);
  int cell = 0;
  for (int32_t sigma = 2; sigma <= 4; ++sigma)
    for (int32_t m = 1; m <= 3; ++m, ++cell) {
      auto& times = model.Simple.Statistics(m, sigma);
      for (std::size_t a = 0; a + 1 < times.size(); ++a)
        times[a] = 100000 + 7000 * static_cast<int64_t>(a);  // algorithm 13 did not run
      times[static_cast<std::size_t>((3 * cell + 2) % 14)] = 50000 + 1000 * cell;
    }
  Write("x.dpl", ResultFileBytes(model, kSimpleKind, kDefaultScalePosition));
  const TGrid grid = ReadGrid(Path("x.dpl"), kSimpleKind);
  const TMapLayout layout(grid.Settings);

  ASSERT_EQ(Run({"show", Path("x.dpl"), "--map", Path("m.png"), "--legend"}).status, 0);
  ASSERT_EQ(Run({"show", Path("x.dpl"), "--map", Path("m.bmp"), "--legend"}).status, 0);
  const TPicture map = ReadPicture(Path("m.png"));
  EXPECT_TRUE(map == ReadPicture(Path("m.bmp")));
  ASSERT_GT(map.Width, layout.Width + 60);
  std::set<uint32_t> colours;
  for (int32_t sigma = 2; sigma <= 4; ++sigma)
    for (int32_t m = 1; m <= 3; ++m) {
      const int best = grid.Best(m, sigma);
      colours.insert(layout.CellColour(map, m, sigma));
      EXPECT_EQ(layout.CellColour(map, m, sigma), layout.SwatchColour(map, best))
          << "m=" << m << " sigma=" << sigma << " best " << best;
    }
  EXPECT_GE(colours.size(), 8u);  // nine bests in (nearly) as many colours

  // 1 µs per pixel at scale position 10: a bar of t / 1000 pixels.
  for (const char* name : {"c.png", "c.bmp"})
    ASSERT_EQ(
        Run({"show", Path("x.dpl"), "--chart", "2", "3", Path(name), "--chart-scale", "10"}).status,
        0);
  const TPicture chart = ReadPicture(Path("c.png"));
  EXPECT_TRUE(chart == ReadPicture(Path("c.bmp")));
  ASSERT_EQ(chart.Width, 1017);
  ASSERT_EQ(chart.Height, 281);
  for (std::size_t a = 0; a < grid.N; ++a) {
    SCOPED_TRACE(a);
    const int32_t y = BarRow(a);
    const uint32_t colour = layout.SwatchColour(map, static_cast<int32_t>(a));
    const auto length = static_cast<int32_t>(grid.Time(2, 3, a) / 1000);
    if (length == 0) {
      for (int32_t x = 0; x < chart.Width; ++x)
        ASSERT_TRUE(colour == kWhite || colour == kBlack || chart.Pixel(x, y) != colour) << x;
      continue;
    }
    EXPECT_EQ(chart.Pixel(0, y), kBlack);
    EXPECT_EQ(chart.Pixel(1, y), colour);
    EXPECT_EQ(chart.Pixel(length / 2, y), colour);
    EXPECT_EQ(chart.Pixel(length - 2, y), colour);
    EXPECT_EQ(chart.Pixel(length - 1, y), kBlack);  // the bar's right edge
  }
  bool header = false;  // "Alphabetgröße: 3" and "Musterlänge: 2" at the top left
  for (int32_t y = 2; y < 32; ++y)
    for (int32_t x = 0; x < 150; ++x) header |= chart.Pixel(x, y) == kBlack;
  EXPECT_TRUE(header);
  for (int32_t y : {0, 17, chart.Height - 1}) EXPECT_EQ(chart.Pixel(chart.Width - 1, y), kWhite);
  EXPECT_EQ(chart.Pixel(600, BarRow(0)), kWhite);
}

// The chart of a run's cell with --chart-scale auto: the slowest algorithm's
// bar fills the 957 pixels up to the room of its time text, the others in
// proportion, and no bar is shorter than the best algorithm's.
TEST_F(CliOutputs, ChartOfARunsCellScalesItsBarsToTheTimes) {
  const std::string dpl = Path("r.dpl");
  ASSERT_EQ(RunKind(kKinds[2], {"--out", dpl}).status, 0);
  const TGrid grid = ReadGrid(dpl, kApproxKind);
  ASSERT_EQ(Run({"show", dpl, "--chart", "3", "2", Path("c.bmp"), "--chart-scale", "auto"}).status,
            0);
  const TPicture chart = ReadPicture(Path("c.bmp"));
  ASSERT_EQ(chart.Width, 1017);
  int64_t longest = 0;
  for (std::size_t a = 0; a < grid.N; ++a) longest = std::max(longest, grid.Time(3, 2, a));
  ASSERT_GT(longest, 0);
  std::vector<int32_t> edges;  // of the algorithms that ran
  int32_t bestEdge = -1;
  for (std::size_t a = 0; a < grid.N; ++a) {
    const int64_t t = grid.Time(3, 2, a);
    if (t == 0) continue;
    int32_t edge = 1;  // the bar's right edge: its first black pixel after the left one
    while (edge < chart.Width && chart.Pixel(edge, BarRow(a)) != kBlack) ++edge;
    const double want = 957.0 * static_cast<double>(t) / static_cast<double>(longest);
    EXPECT_NEAR(edge + 1, want, 1.0) << a;
    edges.push_back(edge);
    if (static_cast<int>(a) == grid.Best(3, 2)) bestEdge = edge;
  }
  ASSERT_FALSE(edges.empty());
  EXPECT_EQ(bestEdge, *std::min_element(edges.begin(), edges.end()));
}

// ---- --create-text and --no-check -------------------------------------------

// The create-text mode is kept in the result file and the JSON context, and
// it decides which texts are searched: with one iteration per cell a new text
// every cell is a new text every iteration, while one text per alphabet size
// searches other texts from the second cell of a row on.
TEST_F(CliOutputs, CreateTextIsRecordedAndDecidesTheTexts) {
  std::vector<std::vector<std::string>> hits;
  for (const char* mode : {"0", "1", "2"}) {
    SCOPED_TRACE(mode);
    const std::string dpl = Path("t.dpl"), csv = Path("t.csv"), json = Path("t.json");
    const Result r =
        Run({"run",         "exact", "--max-m", "3",  "--max-sigma",   "3",  "--iterations", "1",
             "--text-size", "10KB",  "--seed",  "11", "--create-text", mode, "--out",        dpl,
             "--csv",       csv,     "--json",  json});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ReadGrid(dpl, kSimpleKind).Settings.CreateText, std::stoi(mode));
    const Result show = Run({"show", dpl});
    EXPECT_NE(show.out.find(std::string("\nCreateText:   ") + mode + "\n"), std::string::npos)
        << show.out;
    EXPECT_NE(Slurp(json).find(std::string("\"create_text\": ") + mode + ","), std::string::npos);
    hits.emplace_back();
    const std::vector<std::string> lines = Lines(Slurp(csv));
    for (std::size_t i = 1; i < lines.size(); ++i)
      hits.back().push_back(CsvFields(lines[i]).back());
    ASSERT_EQ(hits.back().size(), 6u);
  }
  EXPECT_EQ(hits[0], hits[1]);
  EXPECT_EQ(hits[1][0], hits[2][0]);
  EXPECT_NE(hits[1], hits[2]);
}

// With the hit check on, the run compares the algorithms' hits, reports the
// cells without any and the mean hits per call; --no-check collects no hits,
// so the run says nothing of them.
TEST_F(CliOutputs, NoCheckCollectsNoHits) {
  for (const bool check : {true, false}) {
    SCOPED_TRACE(check);
    const std::string csv = Path("h.csv"), json = Path("h.json");
    std::vector<std::string> args = {"--patterns", "text", "--out",  Path("h.dpl"),
                                     "--csv",      csv,    "--json", json};
    if (!check) args.push_back("--no-check");
    const Result r = RunKind(kKinds[1], args);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(
        r.out.find("\nTrefferpr\u00fcfung ohne Treffer in 0 von 6 Zellen\n") != std::string::npos,
        check)
        << r.out;
    EXPECT_EQ(r.out.find("Trefferpr\u00fcfung") != std::string::npos, check) << r.out;
    EXPECT_EQ(r.out.find("hat falsches Ergebnis"), std::string::npos) << r.out;
    EXPECT_NE(Slurp(json).find(check ? "\"check_hits\": true" : "\"check_hits\": false"),
              std::string::npos);
    const std::vector<std::string> lines = Lines(Slurp(csv));
    ASSERT_EQ(lines.size(), 1u + 6);
    for (std::size_t i = 1; i < lines.size(); ++i) {
      const std::string hits = CsvFields(lines[i]).back();
      if (check)
        EXPECT_GE(std::stod(hits), 1.0) << "patterns cut from the text occur: " << lines[i];
      else
        EXPECT_EQ(hits, "") << lines[i];
    }
  }
}

}  // namespace
}  // namespace mb
