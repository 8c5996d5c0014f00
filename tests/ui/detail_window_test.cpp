// The detail window on the offscreen platform: controls, pages, "Übernehmen",
// measurements from "Messen", detail files, the chart's picture and the
// presets from the main window's map.

#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QTabBar>
#include <QTest>
#include <QTimer>

#include <functional>

#include "algorithms/kind_registry.h"
#include "image_pixel.h"
#include "results/atomic_file.h"
#include "results/detail_chart.h"
#include "results/detail_file.h"
#include "temp_dir.h"
#include "ui/detail_window.h"
#include "ui/main_window.h"
#include "ui/message_box.h"

namespace mb::ui {
namespace {

using test::PixelOf;

// The QApplication is the one the test program's environment creates.
class DetailWindow : public test::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    ASSERT_NE(QApplication::instance(), nullptr);
    SetMessageHook([this](TMessageKind kind, const std::string& text) {
      EXPECT_EQ(kind, TMessageKind::Error) << text;
      messages_.push_back(text);
    });
    SetFileDialogHook([this](const TFileDialogSpec& spec) {
      dialogs_.push_back(spec);
      return next_file_;
    });
    form_ = std::make_unique<TDetailForm>(details_);
  }
  void TearDown() override {
    main_.reset();
    form_.reset();
    SetMessageHook(nullptr);
    SetFileDialogHook(nullptr);
    TempDirTest::TearDown();
  }

  // The main window, created on first use over model_ and joined to the detail window.
  TForm1& Main() {
    if (!main_) {
      main_ = std::make_unique<TForm1>(model_);
      main_->SetDetailForm(form_.get());
    }
    return *main_;
  }

  void TriggerMapItem(const char* name) {
    auto* action = Main().PopupMenu1()->findChild<QAction*>(name);
    ASSERT_NE(action, nullptr) << name;
    action->trigger();
  }

  void ClickTab(int index) {
    QTabBar* tabs = form_->PCSuchModus()->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(index).center());
  }

  // Sets the option fields and presses "Übernehmen".
  void TakeOver(int varValue, int constValue, int textItem) {
    form_->SE_VarValue()->Show(varValue);
    form_->SE_ConstValue()->Show(constValue);
    form_->CBTextSize()->setCurrentIndex(textItem);
    QTest::mouseClick(form_->BtnUpdate(), Qt::LeftButton);
  }

  TDetailModel details_;
  TModel model_;
  std::unique_ptr<TDetailForm> form_;
  std::unique_ptr<TForm1> main_;
  std::vector<std::string> messages_;
  std::vector<TFileDialogSpec> dialogs_;
  std::optional<std::string> next_file_;
};

TEST_F(DetailWindow, CaptionsPlacesAndInitialState) {
  EXPECT_EQ(form_->windowTitle(), "Details");
  EXPECT_EQ(form_->size(), QSize(1001, 671));
  EXPECT_EQ(form_->minimumSize(), form_->maximumSize());
  EXPECT_EQ(form_->Image1()->geometry(), QRect(8, 8, 650, 650));
  EXPECT_EQ(form_->Chart().Width(), 0);  // empty until the first redraw

  struct Bar {
    QSlider* bar;
    QRect place;
    int minimum, maximum, position;
    Qt::Orientation orientation;
  };
  for (const Bar& b : {Bar{form_->TBScale(), {669, 24, 45, 305}, 1, 2500, 75, Qt::Vertical},
                       Bar{form_->TBOffset(), {715, 24, 45, 305}, 0, 250, 0, Qt::Vertical},
                       Bar{form_->TBResolution(), {667, 352, 89, 45}, 1, 10, 1, Qt::Horizontal}}) {
    EXPECT_EQ(b.bar->geometry(), b.place);
    EXPECT_EQ(b.bar->minimum(), b.minimum);
    EXPECT_EQ(b.bar->maximum(), b.maximum);
    EXPECT_EQ(b.bar->value(), b.position);
    EXPECT_EQ(b.bar->orientation(), b.orientation);
  }
  EXPECT_EQ(form_->TBScale()->pageStep(), 100);
  EXPECT_EQ(form_->TBScale()->tickInterval(), 50);

  struct Caption {
    QAbstractButton* control;
    const char* text;
    QRect place;
  };
  for (const Caption& c : {Caption{form_->CBLong(), "lange Messung", {672, 400, 97, 17}},
                           Caption{form_->BtnMessen(), "Messen", {672, 448, 89, 25}},
                           Caption{form_->Button2(), "Abbruch", {672, 480, 89, 25}},
                           Caption{form_->BtnSave(), "Speichern", {672, 528, 89, 25}},
                           Caption{form_->BtnLoad(), "Laden", {672, 560, 89, 25}},
                           Caption{form_->BtnSaveImage(), "Grafik speichern", {672, 600, 89, 25}},
                           Caption{form_->BtnUpdate(), "\u00dcbernehmen", {128, 192, 75, 25}}}) {
    EXPECT_EQ(c.control->text(), QString::fromUtf8(c.text));
    EXPECT_EQ(c.control->geometry(), c.place) << c.text;
  }
  EXPECT_FALSE(form_->CBLong()->isChecked());

  EXPECT_EQ(form_->GroupBox1()->title(), "Optionen");
  EXPECT_EQ(form_->GroupBox1()->geometry(), QRect(771, 8, 217, 233));
  EXPECT_EQ(form_->CBModus()->geometry(), QRect(56, 24, 145, 21));
  EXPECT_EQ(form_->CBModus()->itemText(1), QString::fromUtf8("Musterl\u00e4nge konstant"));
  EXPECT_EQ(form_->CBModus()->currentIndex(), 0);
  EXPECT_EQ(form_->LblVarValue()->text(), QString::fromUtf8("max. Musterl\u00e4nge"));
  EXPECT_EQ(form_->LblConstValue()->text(), QString::fromUtf8("konst. Alphabetgr\u00f6\u00dfe"));
  EXPECT_EQ(form_->LblConstValue()->pos(), QPoint(16, 84));
  EXPECT_EQ(form_->SE_VarValue()->geometry(), QRect(128, 56, 73, 22));
  EXPECT_EQ(form_->SE_VarValue()->maximum(), 400);
  EXPECT_EQ(form_->SE_ConstValue()->minimum(), 2);
  EXPECT_EQ(form_->SE_ConstValue()->maximum(), 254);
  EXPECT_EQ(form_->SEApproxErrorQuote()->geometry(), QRect(128, 158, 73, 22));
  EXPECT_EQ(form_->CBTextSize()->itemText(4), "50 MB");
  // The initial settings in the fields; the other kinds' fields are disabled.
  EXPECT_EQ(form_->SE_VarValue()->value(), 150);
  EXPECT_EQ(form_->SE_ConstValue()->value(), 26);
  EXPECT_EQ(form_->CBTextSize()->currentIndex(), 1);
  EXPECT_EQ(form_->SEMulti_Count()->value(), 10);
  EXPECT_EQ(form_->SEApproxErrorQuote()->value(), 30);
  EXPECT_EQ(form_->Label12()->text(), "Anzahl der Muster");
  EXPECT_FALSE(form_->Label12()->isEnabled());
  EXPECT_FALSE(form_->SEMulti_Count()->isEnabled());
  EXPECT_FALSE(form_->SEApproxErrorQuote()->isEnabled());
  EXPECT_EQ(details_.ActiveKind, kSimpleKind);
  EXPECT_EQ(details_.Simple.Settings, TDetailSettings{});

  EXPECT_EQ(form_->PCSuchModus()->geometry(), QRect(771, 256, 217, 401));
  EXPECT_EQ(form_->PCSuchModus()->currentIndex(), 0);
  const char* const pages[] = {"Einfach", "Mehrfach", "Unscharf"};
  const QColor face = form_->palette().color(QPalette::Button);
  const TColor face_color{static_cast<uint8_t>(face.red()), static_cast<uint8_t>(face.green()),
                          static_cast<uint8_t>(face.blue())};
  for (int32_t kind = 0; kind < 3; ++kind) {
    EXPECT_EQ(form_->PCSuchModus()->tabText(kind), pages[kind]);
    const TCatalogueTables tables = CatalogueOf(kind);
    const TDetailLegend& legend = form_->Legend(kind);
    ASSERT_EQ(legend.Boxes.size(), tables.Names.size());
    for (std::size_t i = 0; i < tables.Names.size(); ++i) {
      const int row = 24 * static_cast<int>(i);
      EXPECT_EQ(legend.Boxes[i]->text(), QString::fromUtf8(tables.Names[i]));
      EXPECT_EQ(legend.Boxes[i]->geometry(), QRect(40, 12 + row, 190, 17));
      EXPECT_TRUE(legend.Boxes[i]->isChecked());
      EXPECT_EQ(legend.Pictures[i]->geometry(), QRect(16, 8 + row, 20, 20));
      // Line through the middle and marker in the line colour, on the button face.
      const QImage& picture = legend.Pictures[i]->Picture();
      EXPECT_EQ(PixelOf(picture, 1, 10), tables.LineColors[i]) << kind << "/" << i;
      EXPECT_EQ(PixelOf(picture, 10, 8), tables.LineColors[i]) << kind << "/" << i;
      EXPECT_EQ(PixelOf(picture, 1, 1), face_color) << kind << "/" << i;
    }
  }
}

TEST_F(DetailWindow, PagesShowTheirKindAndStayWhileMeasuring) {
  details_.DetailRunning = true;
  ClickTab(kMultiKind);
  EXPECT_EQ(form_->PCSuchModus()->currentIndex(), 0);
  EXPECT_EQ(details_.ActiveKind, kSimpleKind);
  details_.DetailRunning = false;

  ClickTab(kMultiKind);
  EXPECT_EQ(form_->PCSuchModus()->currentIndex(), 1);
  EXPECT_EQ(details_.ActiveKind, kMultiKind);
  EXPECT_TRUE(form_->SEMulti_Count()->isEnabled());
  EXPECT_FALSE(form_->SEApproxErrorQuote()->isEnabled());
  EXPECT_EQ(form_->Chart().Width(), 650);  // a page change redraws

  // Choosing the mode changes the captions only; "Übernehmen" takes it.
  QTest::keyClick(form_->CBModus(), Qt::Key_Down);
  EXPECT_EQ(form_->CBModus()->currentIndex(), 1);
  EXPECT_EQ(form_->LblVarValue()->text(), QString::fromUtf8("max. Alphabetgr\u00f6\u00dfe"));
  EXPECT_EQ(details_.Multi.Settings.Modus, 0);
  QTest::mouseClick(form_->BtnUpdate(), Qt::LeftButton);
  EXPECT_EQ(details_.Multi.Settings.Modus, 1);

  // Back and forth: each page shows its own kind's mode and captions.
  ClickTab(kSimpleKind);
  EXPECT_EQ(form_->CBModus()->currentIndex(), 0);
  EXPECT_EQ(form_->LblConstValue()->text(), QString::fromUtf8("konst. Alphabetgr\u00f6\u00dfe"));
  EXPECT_FALSE(form_->SEMulti_Count()->isEnabled());
  ClickTab(kMultiKind);
  EXPECT_EQ(form_->CBModus()->currentText(), QString::fromUtf8("Musterl\u00e4nge konstant"));
  EXPECT_EQ(form_->LblVarValue()->text(), QString::fromUtf8("max. Alphabetgr\u00f6\u00dfe"));
  EXPECT_EQ(form_->LblConstValue()->text(), QString::fromUtf8("konst. Musterl\u00e4nge"));
}

TEST_F(DetailWindow, UebernehmenStartsTheSeriesAfresh) {
  AddDetailSample(details_.Simple, 5, 3, 42);
  details_.DetailRunning = true;
  QTest::mouseClick(form_->BtnUpdate(), Qt::LeftButton);  // nothing changed
  EXPECT_FALSE(details_.DetailRunning);
  EXPECT_EQ(details_.Simple.Settings, TDetailSettings{});
  EXPECT_EQ(DetailSampleCount(details_.Simple), 0);
  EXPECT_EQ(details_.Simple.Medians[5][3], 0);
  EXPECT_EQ(form_->Chart().Width(), 650);

  // What the fields hold is read as the window reads it: clamped, a non-number as the minimum.
  form_->SE_VarValue()->Editor()->setText("999");
  form_->SE_ConstValue()->Editor()->setText("x");
  form_->CBTextSize()->setCurrentIndex(3);
  QTest::mouseClick(form_->BtnUpdate(), Qt::LeftButton);
  EXPECT_EQ(details_.Simple.Settings, (TDetailSettings{0, 400, 2, 10485760, 10, 30}));
  EXPECT_EQ(details_.Simple.Medians.size(), 401u);
  EXPECT_EQ(form_->SE_VarValue()->value(), 400);
  // The other kinds keep their series.
  EXPECT_EQ(details_.Multi.Settings.VarValue, 150);
}

TEST_F(DetailWindow, ChartFollowsTrackBarsAndLegend) {
  for (auto& point : details_.Simple.Medians) point[4] = 10000;  // 1000 µs, blue
  const TColor blue = CatalogueOf(kSimpleKind).LineColors[4];
  form_->TBScale()->setValue(75);  // no move, no redraw
  EXPECT_EQ(form_->Chart().Width(), 0);
  form_->TBScale()->setValue(50);  // 0 .. 2500 µs: 1000 µs at 610 - round(570 * 0.4)
  EXPECT_EQ(PixelOf(form_->Image1()->Picture(), 300, 382), blue);
  form_->TBOffset()->setValue(10);  // 100 .. 2600 µs
  EXPECT_EQ(PixelOf(form_->Image1()->Picture(), 300, 405), blue);
  QTest::mouseClick(form_->Legend(kSimpleKind).Boxes[4], Qt::LeftButton);
  EXPECT_FALSE(details_.Simple.Enabled[4]);
  EXPECT_EQ(PixelOf(form_->Image1()->Picture(), 300, 405), (TColor{255, 255, 255}));
  EXPECT_TRUE(details_.Multi.Enabled[4]);  // each kind has its own flags
}

TEST_F(DetailWindow, MessenMeasuresUntilStoppedAtAPumpingPoint) {
  struct Case {
    const char* name;
    bool long_measurement;
    std::function<void()> stop;
    int32_t last_point;  // the points algorithm 0 has measured when the stop is seen
  };
  const auto abbruch = [this] { QTest::mouseClick(form_->Button2(), Qt::LeftButton); };
  const Case cases[] = {
      {"Abbruch", false, abbruch, 3},
      {"Abbruch with lange Messung", true, abbruch, 1},
      {"closing the window", false, [this] { form_->close(); }, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    form_->show();
    TakeOver(3, 4, 0);  // m = 1..3 over 4 letters, 10 KB
    form_->CBLong()->setChecked(c.long_measurement);
    const qint64 chart_before = form_->Chart().Image().cacheKey();
    bool pumped = false;
    QTimer::singleShot(0, [&] {
      pumped = true;
      EXPECT_NE(form_->Chart().Image().cacheKey(), chart_before);  // redrawn before the pump
      EXPECT_TRUE(details_.DetailRunning);
      EXPECT_FALSE(form_->BtnMessen()->isEnabled());
      ClickTab(kApproxKind);
      EXPECT_EQ(form_->PCSuchModus()->currentIndex(), 0);
      c.stop();
    });
    QTest::mouseClick(form_->BtnMessen(), Qt::LeftButton);
    EXPECT_TRUE(pumped);
    EXPECT_FALSE(details_.DetailRunning);
    EXPECT_TRUE(form_->BtnMessen()->isEnabled());
    const auto& s = details_.Simple;
    for (int32_t v = 1; v <= 3; ++v) {
      const TIntArray& list = s.Lists[static_cast<std::size_t>(v)][0];
      ASSERT_EQ(list.size(), v <= c.last_point ? 1u : 0u) << v;
      EXPECT_EQ(s.Medians[static_cast<std::size_t>(v)][0], list.empty() ? 0 : list[0]) << v;
    }
    EXPECT_EQ(DetailSampleCount(s), c.last_point);  // algorithm 1 never started
    EXPECT_EQ(form_->Chart().Width(), 650);
  }
  EXPECT_FALSE(form_->isVisible());
}

TEST_F(DetailWindow, LoadSwitchesToTheFilesPageAndRefusedFilesChangeNothing) {
  TDetailModel other;
  InitApproxDetails(other, 1, 5, 7, 20, 10240);
  for (int32_t sample : {70, 50, 60}) AddDetailSample(other.Approx, 3, 2, sample);
  ASSERT_EQ(SaveApproxDetails(other, Path("a.det")), "");

  details_.DetailRunning = true;
  next_file_ = Path("a.det");
  QTest::mouseClick(form_->BtnLoad(), Qt::LeftButton);
  ASSERT_TRUE(messages_.empty()) << messages_[0];
  EXPECT_FALSE(details_.DetailRunning);
  EXPECT_EQ(dialogs_.back().DefaultSuffix, "det");
  EXPECT_EQ(dialogs_.back().Filter, "Det-Files|*.det");
  EXPECT_EQ(QtNameFilter(dialogs_.back().Filter), "Det-Files (*.det)");
  EXPECT_FALSE(dialogs_.back().Save);
  EXPECT_EQ(form_->PCSuchModus()->currentIndex(), kApproxKind);
  EXPECT_EQ(details_.ActiveKind, kApproxKind);
  EXPECT_EQ(details_.Approx.Settings, other.Approx.Settings);
  EXPECT_EQ(details_.Approx.Lists[3][2], (TIntArray{50, 60, 70}));
  EXPECT_EQ(details_.Approx.Medians[3][2], 60);
  EXPECT_EQ(form_->CBModus()->currentIndex(), 1);
  EXPECT_EQ(form_->SE_VarValue()->value(), 5);
  EXPECT_EQ(form_->SE_ConstValue()->value(), 7);
  EXPECT_EQ(form_->CBTextSize()->currentIndex(), 0);
  EXPECT_EQ(form_->SEApproxErrorQuote()->value(), 20);
  EXPECT_TRUE(form_->SEApproxErrorQuote()->isEnabled());
  EXPECT_EQ(form_->Chart().Width(), 650);

  // A missing file and a damaged one are reported; a kind number whose
  // remainder modulo 100 names no kind ends the load silently; so does a
  // cancelled dialog. The window stays as it is.
  const auto number = [](int32_t n) {
    std::string bytes(4, '\0');
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<char>(static_cast<uint32_t>(n) >> (8 * i));
    return bytes + std::string(40, '\x01');
  };
  Write("k7.det", number(7));
  Write("k103.det", number(103));
  Write("k199.det", number(199));
  Write("kminus.det", number(-101));
  Write("short.det", std::string("\x02\0\0\0\x01\0", 6));
  const TDetailSettings simple = details_.Simple.Settings;
  struct Case {
    std::optional<std::string> file;
    const char* message_start;
  };
  for (const Case& c : {Case{Path("none.det"), "Datei "}, Case{Path("short.det"), "Die Datei ist"},
                        Case{Path("k7.det"), nullptr}, Case{Path("k103.det"), nullptr},
                        Case{Path("k199.det"), nullptr}, Case{Path("kminus.det"), nullptr},
                        Case{std::nullopt, nullptr}}) {
    SCOPED_TRACE(c.file.value_or("cancelled"));
    messages_.clear();
    details_.DetailRunning = true;
    next_file_ = c.file;
    QTest::mouseClick(form_->BtnLoad(), Qt::LeftButton);
    EXPECT_FALSE(details_.DetailRunning);
    if (c.message_start == nullptr) {
      EXPECT_TRUE(messages_.empty());
    } else {
      ASSERT_EQ(messages_.size(), 1u);
      EXPECT_EQ(messages_[0].rfind(c.message_start, 0), 0u) << messages_[0];
    }
    EXPECT_EQ(form_->PCSuchModus()->currentIndex(), kApproxKind);
    EXPECT_EQ(details_.Approx.Lists[3][2], (TIntArray{50, 60, 70}));
    EXPECT_EQ(details_.Simple.Settings, simple);
  }
}

TEST_F(DetailWindow, SavesProposeTheirNamesAndReportFailures) {
  next_file_ = Path("x.det");
  QTest::mouseClick(form_->BtnSave(), Qt::LeftButton);
  ASSERT_EQ(dialogs_.size(), 1u);
  EXPECT_TRUE(dialogs_[0].Save);
  EXPECT_EQ(dialogs_[0].ProposedName, "Details_Einfach_Sigma_konstant_26_MMax_150_Text_100kb.det");
  EXPECT_EQ(dialogs_[0].DefaultSuffix, "det");
  EXPECT_EQ(dialogs_[0].Filter, "");  // the save dialogs show every file
  EXPECT_EQ(Slurp(Path("x.det")), DetailFileBytes(details_, kSimpleKind));
  EXPECT_EQ(Slurp(Path("x.det")).size(), 8420u);

  form_->TBResolution()->setValue(2);  // draws the chart
  next_file_ = Path("c.bmp");
  QTest::mouseClick(form_->BtnSaveImage(), Qt::LeftButton);
  ASSERT_EQ(dialogs_.size(), 2u);
  EXPECT_EQ(dialogs_[1].ProposedName, "Details_Einfach_Sigma_konstant_26_MMax_150_Text_100kb.bmp");
  EXPECT_EQ(dialogs_[1].DefaultSuffix, "bmp");
  EXPECT_EQ(dialogs_[1].Filter, "");
  EXPECT_EQ(Slurp(Path("c.bmp")), form_->Chart().BmpBytes());
  EXPECT_TRUE(messages_.empty());

  // A full disk part way through: the message, and the files saved above stay.
  form_->TBResolution()->setValue(3);
  for (QPushButton* button : {form_->BtnSave(), form_->BtnSaveImage()}) {
    const std::string path = Path(button == form_->BtnSave() ? "x.det" : "c.bmp");
    const std::string before = Slurp(path);
    messages_.clear();
    next_file_ = path;
    SetWriteFault({ENOSPC, 64});
    QTest::mouseClick(button, Qt::LeftButton);
    SetWriteFault({});
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0],
              "Datei \"" + path + "\" kann nicht erstellt werden. No space left on device");
    EXPECT_EQ(Slurp(path), before);
  }

  // Into a folder that does not exist: the file layer's message, nothing written.
  for (QPushButton* button : {form_->BtnSave(), form_->BtnSaveImage()}) {
    messages_.clear();
    next_file_ = Path("no/such/file");
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(
        messages_[0].rfind("Datei \"" + Path("no/such/file") + "\" kann nicht erstellt werden.", 0),
        0u)
        << messages_[0];
  }
}

TEST_F(DetailWindow, MapPresetsFillTheMediansAndShowTheWindow) {
  model_.Simple.Settings.MaxM = 3;
  model_.Simple.Settings.MaxSigma = 4;
  model_.Simple.Settings.TextSize = 10240;
  Main();  // sizes the grids from the settings
  model_.Simple.Statistics(2, 3)[5] = 2345678;
  model_.Simple.Statistics(1, 4)[0] = 1000;
  model_.Simple.SelM = 1;
  model_.Simple.SelSigma = 3;
  ASSERT_FALSE(form_->isVisible());

  TriggerMapItem("DetailszudieserZeile1");  // sigma 3, m = 1..3
  EXPECT_TRUE(form_->isVisible());
  EXPECT_EQ(details_.Simple.Settings, (TDetailSettings{0, 3, 3, 10240, 10, 30}));
  EXPECT_EQ(details_.Simple.Medians[2][5], 23457);  // 2345.7 µs
  EXPECT_EQ(DetailSampleCount(details_.Simple), 0);
  EXPECT_EQ(form_->SE_VarValue()->value(), 3);
  EXPECT_EQ(form_->CBTextSize()->currentIndex(), 0);
  EXPECT_EQ(form_->Chart().Width(), 650);

  // The column m = 1: the field shows its minimum 2 while the setting keeps 1
  // until "Übernehmen" takes the field.
  TriggerMapItem("DetailszudieserSpalte1");
  EXPECT_EQ(details_.Simple.Settings, (TDetailSettings{1, 4, 1, 10240, 10, 30}));
  EXPECT_EQ(details_.Simple.Medians[4][0], 10);
  EXPECT_EQ(form_->CBModus()->currentIndex(), 1);
  EXPECT_EQ(form_->LblConstValue()->text(), QString::fromUtf8("konst. Musterl\u00e4nge"));
  EXPECT_EQ(form_->SE_ConstValue()->value(), 2);
  QTest::mouseClick(form_->BtnUpdate(), Qt::LeftButton);
  EXPECT_EQ(details_.Simple.Settings.ConstValue, 2);

  // On the multi-pattern map the preset goes to the page "Mehrfach", even
  // from another page and during a measurement, which it stops.
  form_->hide();
  Main().MainPageControl()->setCurrentIndex(kMultiKind);
  model_.Multi.SelSigma = 5;
  details_.DetailRunning = true;
  TriggerMapItem("DetailszudieserZeile1");
  EXPECT_FALSE(details_.DetailRunning);
  EXPECT_TRUE(form_->isVisible());
  EXPECT_EQ(form_->PCSuchModus()->currentIndex(), kMultiKind);
  EXPECT_EQ(details_.Multi.Settings, (TDetailSettings{0, 20, 5, 102400, 5, 30}));
  EXPECT_EQ(form_->SEMulti_Count()->value(), 5);
  EXPECT_TRUE(form_->SEMulti_Count()->isEnabled());
}

TEST_F(DetailWindow, ClosingTheMainWindowClosesTheDetailWindowAndItsMeasurement) {
  form_->show();
  Main().show();
  details_.DetailRunning = true;
  Main().close();
  EXPECT_FALSE(form_->isVisible());
  EXPECT_FALSE(details_.DetailRunning);
}

}  // namespace
}  // namespace mb::ui
