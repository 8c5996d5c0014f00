// "Erweiterter Katalog" of the map's menu: off, nothing changes; on, the
// legends list the kind's extended catalogue (scrolling), the main window's
// runs and the detail window's measurements take its entries after the
// catalogue, and the result file keeps the catalogue only.

#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QScrollArea>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cmath>

#include "algorithms/kind_registry.h"
#include "image_pixel.h"
#include "results/atomic_file.h"
#include "results/comparison_chart.h"
#include "results/result_file.h"
#include "temp_dir.h"
#include "ui/detail_window.h"
#include "ui/main_window.h"
#include "ui/message_box.h"

namespace mb::ui {
namespace {

using test::PixelOf;

int CountPixels(const QImage& image, TColor color) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) count += PixelOf(image, x, y) == color;
  return count;
}

std::vector<std::string> ExtendedNames(int32_t kind) {
  std::vector<std::string> names;
  for (const TExtendedEntry& entry : DescribeKind(kind).Extended) names.emplace_back(entry.Name);
  return names;
}

std::vector<std::string> BoxNames(const std::vector<QCheckBox*>& boxes) {
  std::vector<std::string> names;
  for (const QCheckBox* box : boxes) names.push_back(box->text().toStdString());
  return names;
}

// The QApplication is the one the test program's environment creates.
class ExtendedCatalogue : public test::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    ASSERT_NE(QApplication::instance(), nullptr);
    SetMessageHook([this](TMessageKind, const std::string& text) { messages_.push_back(text); });
    SetFileDialogHook([this](const TFileDialogSpec&) { return next_file_; });
    detail_ = std::make_unique<TDetailForm>(details_);
    form_ = std::make_unique<TForm1>(model_);
    form_->SetDetailForm(detail_.get());
  }
  void TearDown() override {
    form_.reset();
    detail_.reset();
    SetMessageHook(nullptr);
    SetFileDialogHook(nullptr);
    TempDirTest::TearDown();
  }

  void SetExtended(bool on) { form_->ExtendedAction()->setChecked(on); }

  // A small exact run: m = 1..4 over 2..3 letters, one iteration, 100 KB texts.
  void SmallExactRun() {
    TKindPage& p = form_->Page(kSimpleKind);
    p.MaxM->Show(4);
    p.MaxSigma->Show(3);
    p.Iterations->Show(1);
    p.TextSize->setCurrentIndex(1);
    QTest::mouseClick(p.Update, Qt::LeftButton);
    QTest::mouseClick(p.Start, Qt::LeftButton);
    ASSERT_FALSE(model_.Running);
  }

  std::string SaveExact(const std::string& name) {
    next_file_ = Path(name);
    QTest::mouseClick(form_->Page(kSimpleKind).Save, Qt::LeftButton);
    std::string bytes;
    EXPECT_EQ(ReadFilePrefix(*next_file_, 1 << 20, bytes), "");
    return bytes;
  }

  TModel model_;
  TDetailModel details_;
  std::unique_ptr<TDetailForm> detail_;
  std::unique_ptr<TForm1> form_;
  std::vector<std::string> messages_;
  std::optional<std::string> next_file_;
};

TEST_F(ExtendedCatalogue, OffAtTheStartWithEveryLegendAsBuilt) {
  QAction* action = form_->PopupMenu1()->findChild<QAction*>("ErweiterterKatalog1");
  ASSERT_EQ(action, form_->ExtendedAction());
  EXPECT_EQ(action->text(), QString("Erweiterter Katalog"));
  EXPECT_TRUE(action->isCheckable());
  EXPECT_FALSE(action->isChecked());
  const QList<QAction*> items = form_->PopupMenu1()->actions();
  EXPECT_EQ(items.indexOf(action), items.indexOf(form_->ShowTiesAction()) + 1);
  EXPECT_FALSE(detail_->ExtendedCatalogue());
  for (int32_t kind : {kSimpleKind, kMultiKind, kApproxKind}) {
    SCOPED_TRACE(kind);
    const TKindPage& p = form_->Page(kind);
    EXPECT_TRUE(p.Legend->findChildren<QScrollArea*>().isEmpty());
    EXPECT_TRUE(p.ExtendedBoxes.empty());
    EXPECT_EQ(p.LegendBoxes.front()->parentWidget(), p.Legend);
    EXPECT_TRUE(detail_->Legend(kind).Sheet->findChildren<QScrollArea*>().isEmpty());
  }
}

// On, the exact legend lists the extended entries after the catalogue in a
// scroll area, and so do the other kinds' where their rows do not fit. Off
// again, the rows go back into the box where they were.
TEST_F(ExtendedCatalogue, LegendsListTheEntriesInAScrollAreaWhileOn) {
  const TKindPage& p = form_->Page(kSimpleKind);
  const QRect last_catalogue_row = p.LegendBoxes.back()->geometry();
  SetExtended(true);
  EXPECT_EQ(BoxNames(p.ExtendedBoxes), ExtendedNames(kSimpleKind));
  ASSERT_TRUE(p.Rows->Scrolling());
  QScrollArea* area = p.Rows->Area();
  EXPECT_EQ(p.LegendBoxes.front()->parentWidget(), area->widget());
  for (const QCheckBox* box : p.ExtendedBoxes) EXPECT_TRUE(box->isChecked());
  // The extended rows follow the catalogue's, 24 pixels apart; the content is as high as all.
  EXPECT_EQ(p.ExtendedBoxes.front()->y() - p.LegendBoxes.back()->y(), 24);
  EXPECT_EQ(p.ExtendedBoxes.back()->y() - p.ExtendedBoxes.front()->y(),
            24 * static_cast<int>(p.ExtendedBoxes.size() - 1));
  EXPECT_GE(area->widget()->minimumHeight(), p.ExtendedBoxes.back()->geometry().bottom());
  EXPECT_GT(area->widget()->minimumHeight(), p.Legend->height());
  // The other kinds list theirs too, in a scroll area where they do not fit.
  for (int32_t kind : {kMultiKind, kApproxKind}) {
    const TKindPage& other = form_->Page(kind);
    EXPECT_EQ(BoxNames(other.ExtendedBoxes), ExtendedNames(kind)) << kind;
    const int rows = static_cast<int>(other.LegendBoxes.size() + other.ExtendedBoxes.size());
    EXPECT_EQ(other.Rows->Scrolling(), 24 + 24 * (rows - 1) + 20 > other.Legend->height() - 4)
        << kind;
  }
  ASSERT_TRUE(detail_->ExtendedCatalogue());
  EXPECT_EQ(BoxNames(detail_->Legend(kSimpleKind).ExtendedBoxes), ExtendedNames(kSimpleKind));

  SetExtended(false);
  EXPECT_FALSE(p.Rows->Scrolling());
  EXPECT_EQ(p.LegendBoxes.back()->parentWidget(), p.Legend);
  EXPECT_EQ(p.LegendBoxes.back()->geometry(), last_catalogue_row);
  for (const QCheckBox* box : p.ExtendedBoxes) EXPECT_TRUE(box->isHidden());
  EXPECT_FALSE(detail_->ExtendedCatalogue());
}

// A multi-pattern plug-in that refuses every case; only its legend row matters here.
class IdleMultiEntry : public IExternalEntry {
 public:
  explicit IdleMultiEntry(std::string name) : name_(std::move(name)) {}
  const std::string& Name() const override { return name_; }
  TSearchKind Kind() const override { return kMultiKind; }
  bool Search(const TRunCase&, TPositionList*) override { return false; }
  bool Search(const TRunCase&, TMultiHitList*) override { return false; }
  bool Search(const TRunCase&, TApproxHitList*) override { return false; }

 private:
  std::string name_;
};

// Plug-ins that do not fit below the catalogue are all listed in a scroll area.
TEST_F(ExtendedCatalogue, PluginsBeyondTheLegendsRoomScroll) {
  std::vector<std::unique_ptr<IdleMultiEntry>> owned;
  std::vector<IExternalEntry*> plugins;
  for (int i = 0; i < 8; ++i) {
    owned.push_back(std::make_unique<IdleMultiEntry>("idle" + std::to_string(i)));
    plugins.push_back(owned.back().get());
  }
  form_->SetPlugins(plugins);
  const TKindPage& p = form_->Page(kMultiKind);
  ASSERT_TRUE(p.Rows->Scrolling());
  const QList<QLabel*> labels = p.Rows->Area()->widget()->findChildren<QLabel*>("PluginLegend");
  ASSERT_EQ(labels.size(), 8);
  EXPECT_EQ(labels.back()->text(), QString("idle7 (Plug-in)"));
  EXPECT_EQ(labels.back()->y() - p.LegendBoxes.back()->y(), 8 * 24 - 2);
  EXPECT_FALSE(labels.back()->isHidden());
  EXPECT_TRUE(form_->Page(kSimpleKind).Legend->findChildren<QScrollArea*>().isEmpty());
}

// A run with it on measures the checked extended entries after the catalogue:
// their times in the run's extra grid (none where an entry refuses the
// pattern length), their colours on the map and their bars in the cell's
// chart. The result file is laid out as without them.
TEST_F(ExtendedCatalogue, RunsMeasureTheCheckedEntriesAndTheFileKeepsTheCatalogue) {
  SmallExactRun();
  const std::string plain = SaveExact("plain.dpl");

  SetExtended(true);
  const std::vector<std::string> all = ExtendedNames(kSimpleKind);
  const std::vector<QCheckBox*>& boxes = form_->Page(kSimpleKind).ExtendedBoxes;
  boxes[1]->click();  // sits out the run
  ASSERT_FALSE(boxes[1]->isChecked());
  SmallExactRun();
  std::vector<std::string> measured = all;
  measured.erase(measured.begin() + 1);
  ASSERT_EQ(model_.Simple.Extra.Names(), measured);

  const std::size_t n = TSimpleKind::N;
  const std::vector<TColor> colors = form_->Colors(kSimpleKind);
  ASSERT_EQ(colors.size(), n + measured.size());
  for (std::size_t e = 0; e < measured.size(); ++e)
    EXPECT_EQ(colors[n + e], FindExtendedEntry(kSimpleKind, measured[e])->Color) << measured[e];
  const int s = model_.Simple.CellWidth;
  for (int32_t sigma = 2; sigma <= 3; ++sigma)
    for (int32_t m = 1; m <= 4; ++m) {
      const std::span<const int64_t> times = model_.Simple.Extra.Times(m, sigma);
      for (std::size_t e = 0; e < measured.size(); ++e) {
        const TExtendedEntry& entry = *FindExtendedEntry(kSimpleKind, measured[e]);
        const bool runs = m >= entry.MinM && (entry.Supported == nullptr || entry.Supported());
        EXPECT_EQ(times[e] > 0, runs) << measured[e] << " m " << m << " sigma " << sigma;
      }
      const QRgb pixel =
          form_->ImgBestAlgorithms()->Picture().pixel((m - 1) * s + s / 2, (3 - sigma) * s + s / 2);
      const std::size_t best = static_cast<std::size_t>(CellBest(model_.Simple, m, sigma));
      EXPECT_EQ(pixel, qRgb(colors[best].R, colors[best].G, colors[best].B));
    }

  // The chart of cell (2, 2) at its finest scale: a bar per entry that ran,
  // in its colour, after the catalogue's; none for one that refused.
  form_->TBScala()->setValue(5);
  form_->ImgBestAlgorithmsMouse(s + s / 2, s + s / 2, true);
  const QImage chart = form_->Image1()->Picture();
  // Fourteen bars a column, 17 pixels apart; more bars go on in further
  // columns, each bar shortened by the number of columns.
  const int columns = static_cast<int>((colors.size() + 13) / 14);
  const int column_width = kChartWidth / columns;
  const std::span<const int64_t> times = model_.Simple.Extra.Times(2, 2);
  int bars = 0;
  for (std::size_t e = 0; e < measured.size(); ++e) {
    const int i = static_cast<int>(n + e);
    const int x = column_width * (i / 14) + 1;
    const int y = 17 * (i % 14 + 2) + 7;
    if (times[e] == 0) {
      EXPECT_NE(PixelOf(chart, x, y), colors[n + e]) << measured[e];
    } else if (ChartBarLength(times[e], form_->ChartScaleValue() * columns) > 3) {
      EXPECT_EQ(PixelOf(chart, x, y), colors[n + e]) << measured[e];
      ++bars;
    }
  }
  EXPECT_GT(bars, 0);

  form_->TBScala()->setValue(kDefaultScalePosition);
  const std::string extended = SaveExact("extended.dpl");
  ASSERT_EQ(extended.size(), plain.size());
  EXPECT_EQ(extended.size(), static_cast<std::size_t>(ResultFileSize(kSimpleKind, 4, 3)));
  // The same header but for the run time (bytes 24 to 31).
  EXPECT_EQ(extended.substr(0, 24), plain.substr(0, 24));
  EXPECT_EQ(extended.substr(32, 4), plain.substr(32, 4));
  EXPECT_TRUE(messages_.empty());

  // Switched off, the map keeps its colours until the next run, which has no extras.
  SetExtended(false);
  EXPECT_EQ(form_->Colors(kSimpleKind), colors);
  SmallExactRun();
  EXPECT_EQ(model_.Simple.Extra.Count(), 0u);
  EXPECT_EQ(form_->Colors(kSimpleKind).size(), n);
}

// The detail window, switched by the main window's entry, measures the
// extended entries after the kind's own and draws their lines in their
// colours; their boxes show and hide the lines.
TEST_F(ExtendedCatalogue, DetailWindowMeasuresAndDrawsTheEntries) {
  SetExtended(true);
  detail_->show();
  detail_->SE_VarValue()->Show(3);
  detail_->SE_ConstValue()->Show(4);
  detail_->CBTextSize()->setCurrentIndex(0);
  QTest::mouseClick(detail_->BtnUpdate(), Qt::LeftButton);
  const TDetailExtraSeries& series = detail_->ExtraSeries(kSimpleKind);
  EXPECT_TRUE(series.Medians.empty());

  // Stops once every point has a sample of every entry that runs at all.
  const std::vector<std::string> names = ExtendedNames(kSimpleKind);
  const auto complete = [&] {
    if (series.Medians.size() != 4) return false;
    for (std::size_t e = 0; e < names.size(); ++e) {
      const TExtendedEntry& entry = DescribeKind(kSimpleKind).Extended[e];
      if (entry.Supported != nullptr && !entry.Supported()) continue;
      for (int32_t v = std::max(1, entry.MinM); v <= 3; ++v)
        if (series.Medians[static_cast<std::size_t>(v)][e] == 0) return false;
    }
    return true;
  };
  QTimer poll;
  poll.setInterval(0);
  int polls = 0;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (complete() || ++polls > 100000) QTest::mouseClick(detail_->Button2(), Qt::LeftButton);
  });
  poll.start();
  QTest::mouseClick(detail_->BtnMessen(), Qt::LeftButton);
  poll.stop();
  ASSERT_TRUE(complete());
  ASSERT_EQ(series.Entries.size(), names.size());
  for (std::size_t e = 0; e < names.size(); ++e) EXPECT_EQ(series.Entries[e]->Name(), names[e]);
  EXPECT_TRUE(messages_.empty());

  // A scale that puts the first entry's largest median (tenths of a
  // microsecond) half way up shows its line above the axis.
  int64_t largest = 0;
  for (const auto& point : series.Medians) largest = std::max(largest, point[0]);
  detail_->TBScale()->setValue(
      static_cast<int>(std::ceil(std::sqrt(static_cast<double>(largest) / 5.0))));
  const TColor hash3 = DescribeKind(kSimpleKind).Extended[0].LineColor;
  EXPECT_GT(CountPixels(detail_->Chart().Image(), hash3), 0);
  QCheckBox* box = detail_->Legend(kSimpleKind).ExtendedBoxes[0];
  box->click();
  EXPECT_EQ(CountPixels(detail_->Chart().Image(), hash3), 0);

  // "Übernehmen" discards the extended series with the kind's own.
  QTest::mouseClick(detail_->BtnUpdate(), Qt::LeftButton);
  EXPECT_TRUE(series.Medians.empty());
}

}  // namespace
}  // namespace mb::ui
