// The command line's pictures: quiet on a headless machine, the map with a
// legend beside it, and the comparison chart at a scale that fills it.

#include <cstdlib>
#include <string>

#include "cli_harness.h"
#include "results/result_file.h"

namespace mb {
namespace {

// An uncompressed 24-bit BMP as the program writes it: bottom row first.
struct TBmp {
  int32_t width = 0, height = 0;
  std::string bytes;

  explicit TBmp(std::string file) : bytes(std::move(file)) {
    if (bytes.size() < 54 || bytes.compare(0, 2, "BM") != 0) return;
    width = Int32At(18);
    height = Int32At(22);
  }
  int32_t Int32At(std::size_t at) const {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
      v |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
    return static_cast<int32_t>(v);
  }
  // 0xRRGGBB of pixel (x, y), y counted from the top.
  uint32_t Pixel(int32_t x, int32_t y) const {
    const std::size_t stride = (static_cast<std::size_t>(width) * 3 + 3) / 4 * 4;
    const std::size_t at = 54 + stride * static_cast<std::size_t>(height - 1 - y) + 3 * x;
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[at + i]); };
    return uint32_t{byte(2)} << 16 | uint32_t{byte(1)} << 8 | byte(0);
  }
};

constexpr uint32_t kWhite = 0xFFFFFF, kBlack = 0;

class CliPictures : public test::CliTest {
 protected:
  // An exact result of 3 x 3 cells: in cell (1, 2) algorithm 3 takes 100 µs
  // and algorithm 5, the slowest, 200 µs; the other cells are empty.
  void SetUp() override {
    CliTest::SetUp();
    TModel model;
    model.Simple.Settings.MaxM = 3;
    model.Simple.Settings.MaxSigma = 4;
    InitGlobalArrays(model, kSimpleKind);
    model.Simple.Statistics(1, 2)[3] = 100000;
    model.Simple.Statistics(1, 2)[5] = 200000;
    Write("x.dpl", ResultFileBytes(model, kSimpleKind, 200));
  }

  TBmp Picture(const char* name) const { return TBmp(Slurp(Path(name))); }
};

// The toolkit that draws the pictures' text says nothing on stderr, also
// where no desktop session has set up its runtime folder.
TEST_F(CliPictures, PicturesPrintNoToolkitNoise) {
  ASSERT_EQ(unsetenv("XDG_RUNTIME_DIR"), 0);
  const test::Result show =
      Run({"show", Path("x.dpl"), "--map", Path("m.png"), "--chart", "1", "2", Path("c.bmp")});
  EXPECT_EQ(show.status, 0);
  EXPECT_EQ(show.err, "");
  EXPECT_GT(Slurp(Path("m.png")).size(), 100u);
  const test::Result run = Run({"run", "exact", "--max-m", "1", "--max-sigma", "2", "--iterations",
                                "1", "--out", Path("r.dpl"), "--map", Path("r.bmp"), "--legend"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "Saved " + Path("r.dpl") + "\n");
}

// --legend widens the framed map by a column of colour swatches and names;
// left of it the picture is the plain one, pixel for pixel.
TEST_F(CliPictures, LegendBesideTheMap) {
  ASSERT_EQ(Run({"show", Path("x.dpl"), "--map", Path("plain.bmp")}).status, 0);
  ASSERT_EQ(Run({"show", Path("x.dpl"), "--map", Path("legend.bmp"), "--legend"}).status, 0);
  const TBmp plain = Picture("plain.bmp"), legend = Picture("legend.bmp");
  // Cells of 166 pixels: a map of 498 x 498, framed 598 x 578.
  ASSERT_EQ(plain.width, 598);
  ASSERT_EQ(plain.height, 578);
  EXPECT_GT(legend.width, plain.width + 60);
  ASSERT_GE(legend.height, plain.height);
  for (int32_t y = 0; y < legend.height; ++y)
    for (int32_t x = 0; x < plain.width; ++x)
      ASSERT_EQ(legend.Pixel(x, y), y < plain.height ? plain.Pixel(x, y) : kWhite) << x << "," << y;

  // One row of 18 pixels per algorithm from the map's top: a swatch of 14
  // pixels outlined in black, filled with the algorithm's map colour.
  const uint32_t best = plain.Pixel(60 + 83, 40 + 2 * 166 + 83);  // cell (1, 2): algorithm 3
  const int32_t left = plain.width + 10;
  const auto swatchTop = [](int32_t row) { return 40 + 18 * row + 2; };
  EXPECT_EQ(legend.Pixel(left + 7, swatchTop(3) + 7), best);
  EXPECT_EQ(legend.Pixel(left, swatchTop(3)), kBlack);
  EXPECT_NE(legend.Pixel(left + 7, swatchTop(4) + 7), best);
  EXPECT_EQ(legend.Pixel(left, swatchTop(13)), kBlack);  // 14 exact algorithms
  EXPECT_EQ(legend.Pixel(left, swatchTop(14)), kWhite);
  bool named = false;  // the name right of the swatch
  for (int32_t x = left + 20; x < legend.width; ++x)
    named |= legend.Pixel(x, swatchTop(3) + 7) == 0;
  EXPECT_TRUE(named);

  // run --map takes it too; both want --map.
  ASSERT_EQ(Run({"run", "exact", "--max-m", "2", "--max-sigma", "3", "--iterations", "1", "--out",
                 Path("r.dpl"), "--map", Path("r.bmp"), "--legend"})
                .status,
            0);
  EXPECT_GT(Picture("r.bmp").width, 600 + 60);
  EXPECT_EQ(Run({"show", Path("x.dpl"), "--legend"}).status, 2);
  EXPECT_EQ(Run({"run", "exact", "--max-m", "1", "--max-sigma", "2", "--legend"}).status, 2);
}

// --chart-scale auto makes the cell's longest bar fill the chart up to the
// room of its time text (1017 - 60 pixels); without it the file's scale
// position 200 gives 20 µs per pixel, a bar of 10 pixels for 200 µs.
TEST_F(CliPictures, ChartScaleAutoFillsTheChart) {
  ASSERT_EQ(Run({"show", Path("x.dpl"), "--chart", "1", "2", Path("file.bmp")}).status, 0);
  ASSERT_EQ(
      Run({"show", Path("x.dpl"), "--chart", "1", "2", Path("auto.bmp"), "--chart-scale", "auto"})
          .status,
      0);
  ASSERT_EQ(
      Run({"show", Path("x.dpl"), "--chart", "1", "2", Path("p.bmp"), "--chart-scale", "1000"})
          .status,
      0);
  const TBmp file = Picture("file.bmp"), fill = Picture("auto.bmp"), coarse = Picture("p.bmp");
  const int32_t row5 = 17 * 7 + 7, row3 = 17 * 5 + 7;  // middles of the bars of 5 and 3
  const uint32_t colour5 = file.Pixel(5, row5);
  ASSERT_NE(colour5, kWhite);
  EXPECT_EQ(file.Pixel(8, row5), colour5);
  EXPECT_EQ(file.Pixel(9, row5), kBlack);  // the bar's right edge
  EXPECT_EQ(file.Pixel(400, row5), kWhite);

  EXPECT_EQ(fill.Pixel(955, row5), colour5);
  EXPECT_EQ(fill.Pixel(956, row5), kBlack);  // 957 pixels long
  EXPECT_NE(fill.Pixel(470, row3), kWhite);  // half as long
  EXPECT_EQ(fill.Pixel(600, row3), kWhite);

  EXPECT_EQ(coarse.Pixel(5, row5), kWhite);  // position 1000: 100 µs per pixel, 2 pixels

  EXPECT_EQ(Run({"show", Path("x.dpl"), "--chart-scale", "auto"}).status, 2);
  EXPECT_EQ(
      Run({"show", Path("x.dpl"), "--chart", "1", "2", Path("c.bmp"), "--chart-scale", "4"}).status,
      2);
}

}  // namespace
}  // namespace mb
