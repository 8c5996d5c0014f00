// JSON results in the main window: a result with a plug-in, ties, samples
// and rows of real texts opened from the command line's file argument, its
// chart, refused files, and the comparison with a second result.

#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPixmap>
#include <QTest>
#include <array>
#include <set>

#include "algorithms/kind_registry.h"
#include "core/cell_statistics.h"
#include "image_pixel.h"
#include "results/diff_map.h"
#include "results/json_results.h"
#include "results/map_image.h"
#include "results/result_file.h"
#include "temp_dir.h"
#include "ui/comparison_view.h"
#include "ui/main_window.h"
#include "ui/message_box.h"
#include "ui/result_view.h"

namespace mb::ui {
namespace {

constexpr std::size_t N = TSimpleKind::N;
constexpr int kPos = 0, kHorspool = 7, kPlugin = static_cast<int>(N);  // memmem, the plug-in
constexpr int64_t kUs = 1000;
constexpr TColor kBlack{0, 0, 0};

// Samples of one cell: Pos, Horspool, memmem per row.
using TCellRows = std::vector<std::array<int64_t, 3>>;

// An exact run over two texts (rows sigma 2 and 3) of m 1..3, 5 iterations,
// with the plug-in memmem: memmem wins (1, 2), Horspool and memmem are tied
// in (2, 2), Horspool wins (3, 2) and Pos the row of beta.txt. slowPos
// multiplies every time of Pos.
std::string WriteRun(const std::string& path, double slowPos = 1) {
  TRunInfo info;
  info.Kind = kSimpleKind;
  for (const char* name : CatalogueOf(kSimpleKind).Names) info.Names.push_back(name);
  info.Names.push_back("memmem");
  info.Settings.MaxM = 3;
  info.Settings.MaxSigma = 3;
  info.Settings.Iterations = 5;
  info.Settings.TextSize = 10240;
  info.Rows = {{"alpha.txt", 40, 5000, false}, {"beta.txt", 60, 9000, false}};
  info.FixedRows = 5;
  const TCellRows plugin_wins = {
      {600, 400, 200}, {610, 410, 210}, {620, 420, 220}, {630, 430, 230}, {640, 440, 240}};
  const TCellRows tied = {
      {900, 100, 120}, {900, 120, 100}, {900, 100, 120}, {900, 120, 100}, {900, 110, 110}};
  const TCellRows horspool_wins = {
      {800, 100, 400}, {800, 101, 401}, {800, 102, 402}, {800, 103, 403}, {800, 104, 404}};
  const TCellRows pos_wins = {
      {100, 400, 600}, {101, 401, 601}, {102, 402, 602}, {103, 403, 603}, {104, 404, 604}};
  const std::vector<std::pair<std::pair<int32_t, int32_t>, TCellRows>> cells = {
      {{1, 2}, plugin_wins}, {{2, 2}, tied},     {{3, 2}, horspool_wins},
      {{1, 3}, pos_wins},    {{2, 3}, pos_wins}, {{3, 3}, pos_wins}};
  std::array<bool, N + 1> enabled{};
  enabled[kPos] = enabled[kHorspool] = enabled[kPlugin] = true;
  TCellStatistics statistics;
  TJsonRunContext context;
  context.Executable = "matchbench-cli";
  context.Seed = 1;
  context.Machine = TMachineInfo{};
  context.Date = "2026-01-02T03:04:05+01:00";
  TJsonResultWriter writer(path, context, statistics);
  statistics.Begin(info);
  writer.Begin(info);
  for (const auto& [cell, rows] : cells) {
    std::vector<int64_t> times;
    std::array<int64_t, 3> sums{};
    for (const auto& row : rows) {
      std::array<int64_t, N + 1> line{};
      line[kPos] = static_cast<int64_t>(static_cast<double>(row[0] * kUs) * slowPos);
      line[kHorspool] = row[1] * kUs;
      line[kPlugin] = row[2] * kUs;
      for (std::size_t i = 0; i < 3; ++i) sums[i] += row[i];
      times.insert(times.end(), line.begin(), line.end());
    }
    const std::vector<int64_t> hits(rows.size(), -1);
    TCellBatch batch;
    batch.M = cell.first;
    batch.Sigma = cell.second;
    batch.Algorithms = N + 1;
    batch.Times = times;
    batch.Hits = hits;
    batch.Enabled = enabled;
    const auto least = std::min_element(sums.begin(), sums.end()) - sums.begin();
    batch.Best = least == 0 ? kPos : least == 1 ? kHorspool : kPlugin;
    statistics.Batch(batch);
    writer.Batch(batch);
  }
  statistics.End(true);
  writer.End(true);
  return writer.Error();
}

bool Near(TColor a, TColor b) {
  return std::abs(a.R - b.R) <= 8 && std::abs(a.G - b.G) <= 8 && std::abs(a.B - b.B) <= 8;
}

class ResultView : public test::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    SetMessageHook([this](TMessageKind, const std::string& text) { messages_.push_back(text); });
    SetFileDialogHook([this](const TFileDialogSpec&) { return next_file_; });
    form_ = std::make_unique<TForm1>(model_);
    ASSERT_EQ(WriteRun(Path("a.json")), "");
  }
  void TearDown() override {
    form_.reset();
    SetMessageHook(nullptr);
    SetFileDialogHook(nullptr);
    TempDirTest::TearDown();
  }

  // The map as the screen shows it, row labels included.
  QImage Screen(QWidget* widget) const { return widget->grab().toImage(); }
  // A point of cell (m, sigma) right of the row labels and above its middle.
  QPoint InCell(int32_t m, int32_t sigma) const {
    const TMapGeometry g = MapGeometry(model_, kSimpleKind);
    const TRect r = MapCellRect(g, m, sigma);
    return {r.Left + (r.Right - r.Left) * 3 / 4, r.Top + (r.Bottom - r.Top) / 4};
  }
  TColor ColorOf(int algorithm) const {
    return ColorsWithExtras(
        kSimpleKind, std::vector<std::string>{"memmem"})[static_cast<std::size_t>(algorithm)];
  }

  TModel model_;
  std::unique_ptr<TForm1> form_;
  std::vector<std::string> messages_;
  std::optional<std::string> next_file_;
};

TEST_F(ResultView, FileArgumentShowsPluginCellsTiesTextNamesAndLegend) {
  OpenResultFile(*form_, Path("a.json"));
  ASSERT_TRUE(messages_.empty()) << messages_.front();
  QImage map = Screen(form_->ImgBestAlgorithms());
  const auto at = [&](int32_t m, int32_t sigma) {
    const QPoint p = InCell(m, sigma);
    return test::PixelOf(map, p.x(), p.y());
  };
  EXPECT_EQ(at(1, 2), ColorOf(kPlugin));
  EXPECT_EQ(at(3, 2), ColorOf(kHorspool));
  EXPECT_EQ(at(2, 3), ColorOf(kPos));
  // Unasked, the tied cell shows its best alone; asked, both tied colours.
  const auto colours_in_row = [&](int32_t m, int32_t sigma) {
    const TRect r = MapCellRect(MapGeometry(model_, kSimpleKind), m, sigma);
    std::set<std::array<int, 3>> seen;
    for (int x = r.Left + 2; x < r.Right - 2; ++x) {
      const TColor c = test::PixelOf(map, x, (r.Top + r.Bottom) / 2);
      seen.insert({c.R, c.G, c.B});
    }
    return seen;
  };
  const TColor h = ColorOf(kHorspool), p = ColorOf(kPlugin);
  const std::array<int, 3> horspool{h.R, h.G, h.B}, plugin{p.R, p.G, p.B};
  EXPECT_EQ(colours_in_row(2, 2).size(), 1u);
  form_->ShowTiesAction()->setChecked(true);
  map = Screen(form_->ImgBestAlgorithms());
  const auto striped = colours_in_row(2, 2);
  EXPECT_TRUE(striped.count(horspool) && striped.count(plugin));
  EXPECT_EQ(colours_in_row(3, 2).size(), 1u);

  // The rows are labelled with the texts' names, bottom row first, in dark
  // text over the map.
  const std::vector<QLabel*> labels = form_->Results().RowLabels();
  ASSERT_EQ(labels.size(), 2u);
  EXPECT_EQ(labels[0]->text(), "alpha.txt");
  EXPECT_EQ(labels[1]->text(), "beta.txt");
  for (QLabel* label : labels) {
    int dark = 0;
    for (int y = label->y(); y < label->y() + label->height(); ++y)
      for (int x = label->x(); x < label->x() + label->width(); ++x) {
        const TColor c = test::PixelOf(map, x, y);
        dark += c.R < 100 && c.G < 100 && c.B < 100;
      }
    EXPECT_GT(dark, 10) << label->text().toStdString();
  }
  std::vector<QString> legend;
  for (QLabel* l : form_->Page(kSimpleKind).Legend->findChildren<QLabel*>("ResultLegend"))
    if (!l->isHidden()) legend.push_back(l->text());
  EXPECT_EQ(legend, std::vector<QString>{"memmem (Plug-in)"});

  // Another run's settings take the additions away.
  form_->Page(kSimpleKind).MaxSigma->Show(4);
  QTest::mouseClick(form_->Page(kSimpleKind).Update, Qt::LeftButton);
  EXPECT_TRUE(form_->Results().RowLabels().empty());
  EXPECT_TRUE(
      form_->Page(kSimpleKind).Legend->findChildren<QLabel*>("ResultLegend")[0]->isHidden());
}

TEST_F(ResultView, ChartShowsTheQuartilesOfASampledBarAndMarksTiedBars) {
  OpenResultFile(*form_, Path("a.json"));
  form_->TBScala()->setValue(10);  // 1 µs per pixel, 2 in the second column
  const QPoint cell = InCell(1, 2);
  form_->ImgBestAlgorithmsMouse(cell.x(), cell.y(), true);
  const QImage chart = form_->Image1()->Picture();
  // memmem is bar 14: the second column (x from 508), first line (y 34..48).
  // Its samples 200..240 µs have the quartiles 210 and 230 µs: 105 and 115
  // pixels at 2 µs per pixel; its mean 220 µs makes the bar 110 pixels long.
  const int left = 1017 / 2, middle = 34 + 7;
  for (int x : {left + 106, left + 109, left + 114})
    EXPECT_EQ(test::PixelOf(chart, x, middle), kBlack) << x;
  EXPECT_EQ(test::PixelOf(chart, left + 107, middle - 5), ColorOf(kPlugin));
  EXPECT_EQ(test::PixelOf(chart, left + 100, middle), ColorOf(kPlugin));  // before the lower
  EXPECT_EQ(test::PixelOf(chart, left + 105, middle - 3), kBlack);        // its end tick

  // The tied cell writes the mark after the time of both tied bars only.
  const QPoint tied = InCell(2, 2);
  form_->ImgBestAlgorithmsMouse(tied.x(), tied.y(), true);
  const QImage tied_chart = form_->Image1()->Picture();
  const auto dark_right_of = [](const QImage& image, int x0, int y) {
    int dark = 0;
    for (int x = x0; x < x0 + 250; ++x)
      for (int dy = 2; dy < 13; ++dy) dark += test::PixelOf(image, x, y + dy).R < 100;
    return dark;
  };
  // Bars of about 110 µs, 55 pixels, their time text some 50 pixels.
  EXPECT_GT(dark_right_of(tied_chart, left + 160, 34), 0);             // memmem
  EXPECT_GT(dark_right_of(tied_chart, 160, 17 * (kHorspool + 2)), 0);  // Horspool
  EXPECT_EQ(dark_right_of(chart, 290, 17 * (kHorspool + 2)), 0);       // decided: 420 µs, no mark

  struct Case {
    std::vector<double> samples;
    TSampleSpread spread;
  };
  for (const Case& c :
       {Case{{}, {0, 0, 0, 0}}, Case{{5}, {1, 5, 5, 5}}, Case{{4, 1, 3, 2}, {4, 2.5, 1.75, 3.25}},
        Case{{10, 20, 30, 40, 50}, {5, 30, 20, 40}}}) {
    const TSampleSpread s = SpreadOf(c.samples);
    EXPECT_EQ(s.Count, c.spread.Count);
    EXPECT_DOUBLE_EQ(s.Median, c.spread.Median);
    EXPECT_DOUBLE_EQ(s.Lower, c.spread.Lower);
    EXPECT_DOUBLE_EQ(s.Upper, c.spread.Upper);
  }
}

TEST_F(ResultView, RefusedFilesShowTheMessageAndChangeNothing) {
  const QImage before = form_->ImgBestAlgorithms()->Picture();
  const TSettings settings = model_.Simple.Settings;
  {
    TModel multi;
    ASSERT_EQ(SaveResultFile(multi, kMultiKind, 200, Path("m.dpl")), "");
  }
  struct Case {
    const char* name;
    std::string bytes;
    int32_t page;  // the page whose "Daten laden" opens it; -1: the file argument
  };
  std::string deep(5000, '[');
  const Case cases[] = {
      {"text.json", "not json at all", -1},
      {"deep.json", "{\"context\": " + deep, -1},
      {"empty.json", "", -1},
      {"numbers.json", "{\"context\": {}, \"benchmarks\": [1e999999]}", -1},
      {"exact.json", "", kMultiKind},  // a result of the exact kind on the multi page
  };
  for (const Case& c : cases) {
    messages_.clear();
    const std::string path = c.bytes.empty() && c.page >= 0 ? Path("a.json") : Path(c.name);
    if (path != Path("a.json")) Write(c.name, c.bytes);
    if (c.page < 0) {
      OpenResultFile(*form_, path);
    } else {
      next_file_ = path;
      QTest::mouseClick(form_->Page(c.page).Load, Qt::LeftButton);
    }
    EXPECT_EQ(messages_.size(), 1u) << c.name;
    EXPECT_EQ(model_.Simple.Settings.MaxSigma, settings.MaxSigma) << c.name;
    EXPECT_EQ(model_.SearchMode, kSimpleKind) << c.name;
    EXPECT_TRUE(form_->Results().RowLabels().empty()) << c.name;
    EXPECT_EQ(form_->ImgBestAlgorithms()->Picture(), before) << c.name;
  }
  EXPECT_EQ(messages_.back(), WrongKindMessage(kMultiKind));
}

TEST_F(ResultView, ComparisonColoursTheSlowerAlgorithmsCellsAndReturnsToTheMap) {
  ASSERT_EQ(WriteRun(Path("b.json"), 1.2), "");
  OpenResultFile(*form_, Path("a.json"));
  const QImage map = form_->ImgBestAlgorithms()->Picture();
  TComparisonView& view = form_->Comparison();
  next_file_ = Path("b.json");
  view.CompareAction()->trigger();
  ASSERT_TRUE(messages_.empty()) << messages_.front();
  ASSERT_TRUE(view.Shown());
  EXPECT_TRUE(view.BackAction()->isVisible());
  const QImage diff = Screen(view.View());
  for (int32_t sigma = 2; sigma <= 3; ++sigma)
    for (int32_t m = 1; m <= 3; ++m) {
      // A plain point of the cell (the diff map has no row labels).
      const TMapGeometry dg = DiffMapGeometry(3, 3);
      const TRect r = MapCellRect(dg, m, sigma);
      const TColor c = test::PixelOf(diff, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
      if (sigma == 3)  // Pos won, 20 % slower: red
        EXPECT_GT(c.R - c.G, 30) << m << ',' << sigma;
      else  // unchanged: grey
        EXPECT_TRUE(Near(c, {224, 224, 224})) << m << ',' << sigma;
    }
  const QString log = form_->Page(kSimpleKind).Memo->toPlainText();
  EXPECT_TRUE(log.contains("Vergleich mit")) << log.toStdString();
  // Under the pointer the chart shows each compared algorithm's ratio.
  const TRect pos_cell = MapCellRect(DiffMapGeometry(3, 3), 2, 3);
  view.View()->MouseMove(pos_cell.Left + 5, pos_cell.Top + 5);
  const QImage ratios = form_->Image1()->Picture();
  int red = 0;
  for (int x = 160; x < 1017; ++x) {
    const TColor c = test::PixelOf(ratios, x, 34 + 7);  // Pos: the first bar
    red += c.R - c.G > 30;
  }
  EXPECT_GT(red, 100);

  view.BackAction()->trigger();
  EXPECT_FALSE(view.Shown());
  EXPECT_FALSE(view.BackAction()->isVisible());
  EXPECT_EQ(form_->ImgBestAlgorithms()->Picture(), map);

  // Results of other texts are refused with the message.
  ASSERT_EQ(SaveResultFile(model_, kSimpleKind, 200, Path("s.dpl")), "");
  next_file_ = Path("s.dpl");
  view.CompareAction()->trigger();
  EXPECT_EQ(messages_.size(), 1u);
  EXPECT_FALSE(view.Shown());
}

}  // namespace
}  // namespace mb::ui
