// Plug-ins loaded in the main window in the detail window: measured after the
// kind's own entries (and after the extended catalogue's), listed in the
// legend, drawn in their map colours, and left out of the detail file.

#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <functional>

#include "algorithms/kind_registry.h"
#include "algorithms/plugin_entries.h"
#include "image_pixel.h"
#include "results/atomic_file.h"
#include "results/detail_file.h"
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

// The QApplication is the one the test program's environment creates. The
// main window has the test plug-in "odd-lengths" (an exact search that
// refuses even pattern lengths), loaded and checked as the program loads its
// --plugin files, and hands it to the detail window.
class DetailPlugins : public test::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    ASSERT_NE(QApplication::instance(), nullptr);
    SetMessageHook([this](TMessageKind, const std::string& text) { messages_.push_back(text); });
    SetFileDialogHook([this](const TFileDialogSpec&) { return next_file_; });
    ASSERT_EQ(LoadCheckedPlugins({std::string(MB_TEST_PLUGIN_DIR) + "/odd_lengths.so"},
                                 std::nullopt, loaded_),
              "");
    detail_ = std::make_unique<TDetailForm>(details_);
    form_ = std::make_unique<TForm1>(model_);
    form_->SetPlugins({loaded_[0].get()});
    form_->SetDetailForm(detail_.get());
  }
  void TearDown() override {
    form_.reset();
    detail_.reset();
    SetMessageHook(nullptr);
    SetFileDialogHook(nullptr);
    TempDirTest::TearDown();
  }

  // Exact kind, m = 1..varValue over 4 letters, 100 KB texts.
  void TakeOver(int varValue) {
    detail_->SE_VarValue()->Show(varValue);
    detail_->SE_ConstValue()->Show(4);
    detail_->CBTextSize()->setCurrentIndex(0);
    QTest::mouseClick(detail_->BtnUpdate(), Qt::LeftButton);
  }

  // "Messen" until done() holds (checked whenever events run), then "Abbruch".
  void MeasureUntil(const std::function<bool()>& done) {
    QTimer poll;
    poll.setInterval(0);
    int polls = 0;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      if (done() || ++polls > 100000) QTest::mouseClick(detail_->Button2(), Qt::LeftButton);
    });
    poll.start();
    QTest::mouseClick(detail_->BtnMessen(), Qt::LeftButton);
    poll.stop();
  }

  TModel model_;
  TDetailModel details_;
  std::vector<std::unique_ptr<TPluginEntry>> loaded_;
  std::unique_ptr<TDetailForm> detail_;
  std::unique_ptr<TForm1> form_;
  std::vector<std::string> messages_;
  std::optional<std::string> next_file_;
};

// The plug-in's series has a median at every odd m and none at the even ones
// it refuses; its line is drawn in the colour the main window gives it and
// named in the exact legend only; its box hides the line; the detail file is
// the one the kind's own series make.
TEST_F(DetailPlugins, MeasuredDrawnAndListedWithGapsWhereItRefuses) {
  const TDetailLegend& legend = detail_->Legend(kSimpleKind);
  ASSERT_EQ(legend.PluginBoxes.size(), 1u);
  EXPECT_EQ(legend.PluginBoxes[0]->text(), QString("odd-lengths (Plug-in)"));
  EXPECT_TRUE(legend.PluginBoxes[0]->isChecked());
  EXPECT_FALSE(legend.PluginBoxes[0]->isHidden());
  EXPECT_EQ(legend.PluginBoxes[0]->y() - legend.Boxes.back()->y(), 24);
  for (int32_t kind : {kMultiKind, kApproxKind})
    EXPECT_TRUE(detail_->Legend(kind).PluginBoxes.empty()) << kind;
  // Given again, as the main window does when it is joined anew: still one row.
  detail_->SetPlugins({loaded_[0].get()});
  EXPECT_EQ(legend.PluginBoxes.size(), 1u);

  TakeOver(5);
  const TDetailExtraSeries& series = detail_->ExtraSeries(kSimpleKind);
  MeasureUntil([&] {
    return series.Medians.size() == 6 && series.Medians[1][0] > 0 && series.Medians[3][0] > 0 &&
           series.Medians[5][0] > 0;
  });
  ASSERT_EQ(series.Entries.size(), 1u);
  EXPECT_EQ(series.Entries[0], loaded_[0].get());
  ASSERT_EQ(series.Medians.size(), 6u);
  for (std::size_t m = 1; m <= 5; ++m) {
    EXPECT_EQ(series.Medians[m][0] > 0, m % 2 == 1) << "m " << m;
    EXPECT_EQ(series.Lists[m][0].empty(), m % 2 == 0) << "m " << m;
  }
  EXPECT_TRUE(messages_.empty());

  // A scale that puts the largest median half way up shows the line above the axis.
  int64_t largest = 0;
  for (const auto& point : series.Medians) largest = std::max(largest, point[0]);
  detail_->TBScale()->setValue(
      static_cast<int>(std::ceil(std::sqrt(static_cast<double>(largest) / 5.0))));
  const TColor color = form_->Colors(kSimpleKind).back();
  ASSERT_EQ(form_->Colors(kSimpleKind).size(), TSimpleKind::N + 1);
  EXPECT_EQ(detail_->PluginLineColor(kSimpleKind, 0), color);
  EXPECT_GT(CountPixels(detail_->Chart().Image(), color), 0);
  // The legend picture shows the line in the same colour through its middle.
  EXPECT_EQ(PixelOf(legend.PluginPictures[0]->Picture(), 2, 10), color);
  legend.PluginBoxes[0]->click();
  EXPECT_EQ(CountPixels(detail_->Chart().Image(), color), 0);
  legend.PluginBoxes[0]->click();
  EXPECT_GT(CountPixels(detail_->Chart().Image(), color), 0);

  next_file_ = Path("window.det");
  QTest::mouseClick(detail_->BtnSave(), Qt::LeftButton);
  ASSERT_EQ(SaveSimpleDetails(details_, Path("own.det")), "");
  std::string window, own;
  ASSERT_EQ(ReadFilePrefix(Path("window.det"), 1 << 24, window), "");
  ASSERT_EQ(ReadFilePrefix(Path("own.det"), 1 << 24, own), "");
  EXPECT_EQ(window, own);

  // "Übernehmen" discards the plug-in's series with the kind's own.
  TakeOver(5);
  EXPECT_TRUE(series.Medians.empty());
  EXPECT_EQ(CountPixels(detail_->Chart().Image(), color), 0);
}

// With the extended catalogue on, the plug-ins follow its entries in the
// series and in the legend.
TEST_F(DetailPlugins, FollowTheExtendedCatalogue) {
  form_->ExtendedAction()->setChecked(true);
  const TDetailLegend& legend = detail_->Legend(kSimpleKind);
  ASSERT_FALSE(legend.ExtendedBoxes.empty());
  ASSERT_EQ(legend.PluginBoxes.size(), 1u);
  EXPECT_EQ(legend.PluginBoxes[0]->y() - legend.ExtendedBoxes.back()->y(), 24);

  TakeOver(1);
  const TDetailExtraSeries& series = detail_->ExtraSeries(kSimpleKind);
  MeasureUntil([&] { return series.Medians.size() == 2 && series.Medians[1].back() > 0; });
  const std::size_t extended = DescribeKind(kSimpleKind).Extended.size();
  ASSERT_EQ(series.Entries.size(), extended + 1);
  EXPECT_EQ(series.Entries.back(), loaded_[0].get());
  EXPECT_GT(series.Medians[1].back(), 0);
  EXPECT_TRUE(messages_.empty());
}

}  // namespace
}  // namespace mb::ui
