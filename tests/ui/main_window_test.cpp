// The main window on the offscreen platform: controls, settings, runs from the
// buttons, legends, page switching and result files.

#include <gtest/gtest.h>
#include <QApplication>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <set>

#include "algorithms/exact_catalogue.h"
#include "core/kind_state.h"
#include "core/scripted_host.h"
#include "image_pixel.h"
#include "platform/program_folder.h"
#include "results/atomic_file.h"
#include "results/comparison_chart.h"
#include "results/map_image.h"
#include "results/picture_export.h"
#include "results/result_file.h"
#include "temp_dir.h"
#include "ui/main_window.h"
#include "ui/message_box.h"

namespace mb::ui {
namespace {

// One QApplication for the whole test program.
class WidgetEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    static int argc = 1;
    static char name[] = "ui_tests";
    static char* argv[] = {name, nullptr};
    app_ = new QApplication(argc, argv);
  }
  void TearDown() override { delete app_; }

 private:
  QApplication* app_ = nullptr;
};
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new WidgetEnvironment);

class MainWindow : public test::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    SetMessageHook([this](TMessageKind, const std::string& text) { messages_.push_back(text); });
    SetFileDialogHook([this](const TFileDialogSpec&) { return next_file_; });
    form_ = std::make_unique<TForm1>(model_);
  }
  void TearDown() override {
    form_.reset();
    SetMessageHook(nullptr);
    SetFileDialogHook(nullptr);
    TempDirTest::TearDown();
  }

  // Sets the exact page's fields and presses "Übernehmen".
  void TakeOver(int maxM, int maxSigma, int textItem) {
    TKindPage& p = form_->Page(kSimpleKind);
    p.MaxM->Show(maxM);
    p.MaxSigma->Show(maxSigma);
    p.Iterations->Show(1);
    p.TextSize->setCurrentIndex(textItem);
    QTest::mouseClick(p.Update, Qt::LeftButton);
  }

  TColor MapPixel(int x, int y) const {
    return test::PixelOf(form_->ImgBestAlgorithms()->Picture(), x, y);
  }

  TModel model_;
  std::unique_ptr<TForm1> form_;
  std::vector<std::string> messages_;
  std::optional<std::string> next_file_;
};

TEST_F(MainWindow, CaptionsAndPlaces) {
  EXPECT_EQ(form_->windowTitle(), QString::fromUtf8("\u00dcbersicht"));
  EXPECT_EQ(form_->size(), QSize(1075, 960));
  EXPECT_EQ(form_->MainPageControl()->geometry(), QRect(536, 16, 513, 529));
  EXPECT_EQ(form_->MainPageControl()->tabText(2), "Unscharfe Suche");
  EXPECT_EQ(form_->Image1()->geometry(), QRect(8, 24, 1017, 281));
  EXPECT_EQ(form_->TBScala()->value(), 200);
  EXPECT_EQ(form_->TBScala()->minimum(), 5);
  EXPECT_EQ(form_->TBScala()->maximum(), 1000);
  const TKindPage& multi = form_->Page(kMultiKind);
  EXPECT_EQ(multi.Start->text(), "Neuer Durchlauf");
  EXPECT_EQ(multi.Start->geometry(), QRect(16, 24, 99, 25));
  EXPECT_EQ(multi.Update->text(), QString::fromUtf8("\u00dcbernehmen"));
  EXPECT_EQ(multi.Memo->geometry(), QRect(8, 360, 489, 129));
  EXPECT_TRUE(multi.Log->isChecked());
  EXPECT_FALSE(multi.AutoSave->isChecked());
  ASSERT_EQ(form_->Page(kSimpleKind).LegendBoxes.size(), 14u);
  EXPECT_EQ(form_->Page(kSimpleKind).LegendBoxes[13]->text(), "BNDM");
  EXPECT_EQ(form_->Page(kSimpleKind).LegendBoxes[13]->geometry().topLeft(),
            QPoint(40, 28 + 24 * 13));
  EXPECT_EQ(form_->Page(kApproxKind).LegendBoxes.size(), 4u);
  // The default map: 20 x 19 cells of 25 pixels, centred in the group box.
  EXPECT_EQ(form_->ImgBestAlgorithms()->geometry(), QRect(10, 27, 500, 475));
}

TEST_F(MainWindow, SpinEditReadsNonNumbersAsMinimumAndClamps) {
  TSpinEdit* edit = form_->Page(kSimpleKind).Iterations;
  struct Case {
    const char* text;
    int value;
  };
  for (const Case c : {Case{"", 1}, Case{"abc", 1}, Case{"7", 7}, Case{"999", 50}, Case{"-3", 1}}) {
    edit->Editor()->setText(c.text);
    EXPECT_EQ(edit->Value(), c.value) << c.text;
  }
  edit->Editor()->setText("");
  QTest::mouseClick(form_->Page(kSimpleKind).Update, Qt::LeftButton);
  EXPECT_EQ(model_.Simple.Settings.Iterations, 1);
}

TEST_F(MainWindow, TakingOverUnchangedSettingsClearsTheGrid) {
  model_.Simple.Statistics(3, 4)[2] = 1234;
  model_.Simple.SelM = 3;
  form_->Page(kSimpleKind).MaxM->Show(33);  // shown, not taken over
  EXPECT_EQ(model_.Simple.Settings.MaxM, 20);
  form_->Page(kSimpleKind).MaxM->Show(20);
  QTest::mouseClick(form_->Page(kSimpleKind).Update, Qt::LeftButton);
  EXPECT_EQ(model_.Simple.Statistics(3, 4)[2], 0);
  EXPECT_EQ(model_.Simple.SelM, 0);
}

TEST_F(MainWindow, RunFromTheButtonPaintsItsCellsAndAbbruchEndsItAfterTheCell) {
  TakeOver(2, 3, 0);
  QTest::mouseClick(form_->Page(kSimpleKind).Start, Qt::LeftButton);
  EXPECT_FALSE(model_.Running);
  for (int32_t sigma = 2; sigma <= 3; ++sigma)
    for (int32_t m = 1; m <= 2; ++m) EXPECT_GT(model_.Simple.Statistics(m, sigma)[0], 0);
  const QString log = form_->Page(kSimpleKind).Memo->toPlainText();
  EXPECT_TRUE(log.contains(QString::fromUtf8("Ben\u00f6tigte Zeit"))) << log.toStdString();
  EXPECT_FALSE(log.contains("falsches Ergebnis")) << log.toStdString();
  // Cell (1, 2) is the bottom-left square; it is no longer white (unless the naive search won).
  const int s = model_.Simple.CellWidth;
  const int best = BestAlgorithm(model_.Simple.Statistics(1, 2), model_.Simple.Enabled);
  EXPECT_EQ(MapPixel(s / 2, s + s / 2), SimpleAlgorithmColors[static_cast<std::size_t>(best)]);

  // "Abbruch", clicked while the run lets events through, ends it after the first cell.
  TakeOver(3, 3, 0);
  QTimer::singleShot(0, [this] {
    EXPECT_TRUE(model_.Running);
    // Nothing may resize, reload or restart the grid being written.
    TKindPage& p = form_->Page(kSimpleKind);
    EXPECT_FALSE(p.Start->isEnabled());
    p.MaxM->Show(1);
    QTest::mouseClick(p.Update, Qt::LeftButton);
    form_->BtnUpdateOptionsClick(kSimpleKind);
    form_->BtnLoadClick(kSimpleKind);
    form_->BtnStartClick(kSimpleKind);
    EXPECT_FALSE(p.Load->isEnabled());
    EXPECT_EQ(messages_, std::vector<std::string>{kLoadDuringRunMessage});
    EXPECT_EQ(model_.Simple.Settings.MaxM, 3);
    EXPECT_EQ(model_.Simple.Statistics.MaxM(), 3);
    QTest::mouseClick(p.Cancel, Qt::LeftButton);
  });
  QTest::mouseClick(form_->Page(kSimpleKind).Start, Qt::LeftButton);
  EXPECT_GT(model_.Simple.Statistics(1, 2)[0], 0);
  EXPECT_EQ(model_.Simple.Statistics(2, 2)[0], 0);
  EXPECT_TRUE(form_->Page(kSimpleKind).Start->isEnabled());
}

// Runs of the default grid with hit checking on, each page in turn, cancelled
// part way and started again: every run ends cleanly, keeps its measured cells,
// reports no wrong hits, and (under LeakSanitizer) leaves nothing behind.
TEST_F(MainWindow, DefaultRunsCancelledAndRestartedOnEveryPage) {
  for (int32_t kind : {kSimpleKind, kMultiKind, kApproxKind}) {
    form_->MainPageControl()->setCurrentIndex(kind);
    TKindPage& p = form_->Page(kind);
    p.Log->setChecked(true);
    for (int round = 0; round < 2; ++round) {
      int pumps = 0;
      QTimer pump;
      pump.setInterval(0);
      QObject::connect(&pump, &QTimer::timeout, [&] {
        if (++pumps == 6 + 4 * round) QTest::mouseClick(p.Cancel, Qt::LeftButton);
      });
      pump.start();
      QTest::mouseClick(p.Start, Qt::LeftButton);
      pump.stop();
      EXPECT_FALSE(model_.Running);
      EXPECT_TRUE(p.Start->isEnabled());
    }
    const TSettings& s = SettingsOf(model_, kind);
    EXPECT_EQ(s.MaxM, 20);
    EXPECT_EQ(s.MaxSigma, 20);
    VisitKind(model_, kind, [](const auto& state) {
      EXPECT_GT(state.Statistics(1, 2)[0], 0);
      EXPECT_EQ(state.Statistics(20, 20)[0], 0);  // cancelled long before the last cell
    });
    const QString log = p.Memo->toPlainText();
    EXPECT_FALSE(log.contains("falsches Ergebnis")) << log.toStdString();
    EXPECT_FALSE(log.contains(QString::fromUtf8("Ben\u00f6tigte Zeit"))) << log.toStdString();
  }
}

TEST_F(MainWindow, ClosingTheWindowEndsARunAfterItsCell) {
  TakeOver(3, 3, 0);
  QTimer::singleShot(0, [this] { form_->close(); });
  QTest::mouseClick(form_->Page(kSimpleKind).Start, Qt::LeftButton);
  EXPECT_FALSE(model_.Running);
  EXPECT_GT(model_.Simple.Statistics(1, 2)[0], 0);
  EXPECT_EQ(model_.Simple.Statistics(3, 3)[0], 0);
  EXPECT_FALSE(form_->Page(kSimpleKind).Memo->toPlainText().contains("Benötigte"));
}

TEST_F(MainWindow, PageSwitchIsRefusedDuringARun) {
  QTabBar* tabs = form_->MainPageControl()->tabBar();
  model_.Running = true;
  QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
  EXPECT_EQ(form_->MainPageControl()->currentIndex(), 0);
  EXPECT_EQ(model_.SearchMode, 0);
  model_.Running = false;
  QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
  EXPECT_EQ(form_->MainPageControl()->currentIndex(), 1);
  EXPECT_EQ(model_.SearchMode, 1);
}

TEST_F(MainWindow, UncheckingTheBestAlgorithmRecoloursItsCells) {
  TTimeRow<TSimpleKind>& cell = model_.Simple.Statistics(1, 20);  // top-left square
  cell = {};
  cell[4] = 100;
  cell[6] = 200;
  form_->RebuildMap();
  EXPECT_EQ(MapPixel(10, 10), SimpleAlgorithmColors[4]);
  QTest::mouseClick(form_->Page(kSimpleKind).LegendBoxes[4], Qt::LeftButton);
  EXPECT_FALSE(model_.Simple.Enabled[4]);
  EXPECT_EQ(MapPixel(10, 10), SimpleAlgorithmColors[6]);
  QTest::mouseClick(form_->Page(kSimpleKind).LegendBoxes[6], Qt::LeftButton);
  EXPECT_EQ(MapPixel(10, 10), SimpleAlgorithmColors[1]);  // nothing left: the default
}

TEST_F(MainWindow, LoadingFiles) {
  TModel other;
  other.Multi.Settings.MaxM = 4;
  other.Multi.Settings.Count = 77;
  InitGlobalArrays(other, kMultiKind);
  other.Multi.Statistics(2, 3)[5] = 4242;
  ASSERT_EQ(SaveResultFile(other, kMultiKind, 2000, Path("m.dpl")), "");

  // On the exact page the multi-pattern file is refused and nothing changes.
  model_.Simple.Statistics(1, 2)[0] = 5;
  next_file_ = Path("m.dpl");
  QTest::mouseClick(form_->Page(kSimpleKind).Load, Qt::LeftButton);
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0], "Keine Datei zur einfachen Mustersuche. Vorgang abgebrochen.");
  EXPECT_EQ(model_.Simple.Statistics(1, 2)[0], 5);
  EXPECT_EQ(form_->TBScala()->value(), 200);

  // On its own page it loads: settings shown, scale clamped, selection cleared, summary logged.
  form_->MainPageControl()->setCurrentIndex(kMultiKind);
  model_.Multi.SelM = 2;
  QTest::mouseClick(form_->Page(kMultiKind).Load, Qt::LeftButton);
  EXPECT_EQ(messages_.size(), 1u);
  EXPECT_EQ(model_.Multi.Settings.Count, 77);
  EXPECT_EQ(model_.Multi.Statistics(2, 3)[5], 4242);
  EXPECT_EQ(form_->Page(kMultiKind).Extra->value(), 77);
  EXPECT_EQ(form_->Page(kMultiKind).MaxM->value(), 4);
  EXPECT_EQ(form_->TBScala()->value(), 1000);
  EXPECT_EQ(model_.Multi.SelM, 0);
  EXPECT_TRUE(form_->Page(kMultiKind).Memo->toPlainText().contains("Durchsuchter Text"));
}

// A full disk part way through, or a read-only folder: the file layer's
// message, and the file saved before stays as it was.
TEST_F(MainWindow, FailedSavesReportAndKeepTheOldFile) {
  struct Fault {
    TWriteFault fault;
    const char* reason;
  };
  struct Target {
    const char* name;
    std::function<void()> save;
  };
  const Target targets[] = {
      {"d.dpl", [this] { QTest::mouseClick(form_->Page(kSimpleKind).Save, Qt::LeftButton); }},
      {"p.bmp", [this] { form_->PopSaveImageClick(); }},
  };
  for (const Target& t : targets) {
    next_file_ = Path(t.name);
    t.save();
    ASSERT_TRUE(messages_.empty()) << messages_[0];
    const std::string before = Slurp(Path(t.name));
    ASSERT_FALSE(before.empty());
    model_.Simple.Statistics(1, 2)[3] = 99;  // the next save would differ
    form_->RebuildMap();
    for (const Fault& f : {Fault{{ENOSPC, 100}, "No space left on device"},
                           Fault{{EROFS, -1}, "Read-only file system"}}) {
      messages_.clear();
      SetWriteFault(f.fault);
      t.save();
      SetWriteFault({});
      ASSERT_EQ(messages_.size(), 1u) << t.name;
      EXPECT_EQ(messages_[0],
                "Datei \"" + Path(t.name) + "\" kann nicht erstellt werden. " + f.reason);
      EXPECT_EQ(Slurp(Path(t.name)), before) << t.name << " " << f.reason;
    }
    messages_.clear();
  }
}

// "Statistik automatisch speichern": ticked, a run from the window ends by
// writing the run's result file into the data folder beside the program;
// unticked, it writes nothing. The test removes what it writes there.
TEST_F(MainWindow, AutomaticSaveAfterARunOnlyWhileTicked) {
  namespace fs = std::filesystem;
  const fs::path data = DataFolder();
  struct Cleanup {
    fs::path folder;
    bool made = false;
    std::vector<fs::path> files;
    ~Cleanup() {
      std::error_code ec;
      for (const fs::path& f : files) fs::remove(f, ec);
      if (made) fs::remove(folder, ec);
    }
  } cleanup{data, !fs::exists(data), {}};
  fs::create_directories(data);
  const auto listing = [&] {
    std::set<fs::path> files;
    for (const fs::directory_entry& e : fs::directory_iterator(data)) files.insert(e.path());
    return files;
  };

  TakeOver(1, 2, 0);
  form_->TBScala()->setValue(640);
  TKindPage& p = form_->Page(kSimpleKind);
  ASSERT_FALSE(p.AutoSave->isChecked());
  for (const bool ticked : {false, true}) {
    SCOPED_TRACE(ticked ? "ticked" : "unticked");
    const std::set<fs::path> before = listing();
    p.AutoSave->setChecked(ticked);
    const PinnedTicks ticks(1000, 4321);
    QTest::mouseClick(p.Start, Qt::LeftButton);
    ASSERT_FALSE(model_.Running);
    EXPECT_TRUE(messages_.empty()) << messages_[0];
    std::vector<fs::path> written;
    for (const fs::path& f : listing())
      if (!before.count(f)) written.push_back(f);
    cleanup.files.insert(cleanup.files.end(), written.begin(), written.end());
    if (!ticked) {
      EXPECT_TRUE(written.empty()) << written[0];
      continue;
    }
    ASSERT_EQ(written.size(), 1u);
    const std::string name = written[0].filename().string();
    EXPECT_TRUE(name.ends_with("_1_2_10kb_(1).dpl")) << name;
    // The run's settings, time and grid, at the scale shown.
    TResultData file;
    ASSERT_EQ(ReadResultFile(written[0].string(), kSimpleKind, TModel{}, 5, file), "");
    EXPECT_EQ(file.Settings, model_.Simple.Settings);
    EXPECT_EQ(file.RunTime, 3321);
    EXPECT_EQ(file.ScalePosition, 640);
    const auto cell = model_.Simple.Statistics(1, 2);
    EXPECT_GT(cell[0], 0);
    EXPECT_EQ(file.Grid, std::vector<int64_t>(cell.begin(), cell.end()));
  }
}

// "Daten speichern" on each page writes that page's kind, settings, run time
// and grid, and the scale track bar's position, as the reader takes them back.
TEST_F(MainWindow, EveryPageSavesItsOwnKindAndTheScalePosition) {
  struct Case {
    int32_t kind;
    int extra;  // Count or ErrorQuote
    int scale;
  };
  for (const Case c :
       {Case{kSimpleKind, 0, 37}, Case{kMultiKind, 77, 640}, Case{kApproxKind, 12, 999}}) {
    SCOPED_TRACE(c.kind);
    form_->MainPageControl()->setCurrentIndex(c.kind);
    TKindPage& p = form_->Page(c.kind);
    p.MaxM->Show(3);
    p.MaxSigma->Show(4);
    p.Iterations->Show(7);
    p.TextSize->setCurrentIndex(1);
    p.CreateText->setCurrentIndex(2);
    if (p.Extra != nullptr) p.Extra->Show(c.extra);
    QTest::mouseClick(p.Update, Qt::LeftButton);
    const int64_t mark = 1000 + c.kind;
    std::size_t algorithms = 0;
    const auto plant = [&](auto& state) {
      state.Statistics(2, 3)[1] = mark;
      state.RunTime = 4242 + c.kind;
      algorithms = state.Statistics(2, 3).size();
    };
    if (c.kind == kMultiKind)
      plant(model_.Multi);
    else if (c.kind == kApproxKind)
      plant(model_.Approx);
    else
      plant(model_.Simple);
    form_->TBScala()->setValue(c.scale);

    std::string name = "k";
    name += std::to_string(c.kind);
    const std::string path = Path(name + ".dpl");
    next_file_ = path;
    QTest::mouseClick(p.Save, Qt::LeftButton);
    ASSERT_TRUE(messages_.empty()) << messages_[0];
    TResultData file;
    ASSERT_EQ(ReadResultFile(path, c.kind, TModel{}, 5, file), "");
    EXPECT_EQ(file.Kind, c.kind);
    const TSettings& s = SettingsOf(model_, c.kind);
    EXPECT_EQ(file.Settings, s);
    EXPECT_EQ(s.MaxM, 3);
    EXPECT_EQ(s.TextSize, TextSizeOfItem(1));
    if (c.kind == kMultiKind) {
      EXPECT_EQ(file.Settings.Count, 77);
    }
    if (c.kind == kApproxKind) {
      EXPECT_EQ(file.Settings.ErrorQuote, 12);
    }
    EXPECT_EQ(file.RunTime, 4242 + c.kind);
    EXPECT_EQ(file.ScalePosition, c.scale);
    // Cell (2, 3) is the second of row sigma = 3 of a grid three cells wide.
    ASSERT_EQ(file.Grid.size(), 3 * 3 * algorithms);
    EXPECT_EQ(file.Grid[(3 + 1) * algorithms + 1], mark);
  }
}

// "Unentschiedene Zellen zeigen": off at the start, the map and its saved
// picture plain; on, tied cells striped and the saved picture explains them.
TEST_F(MainWindow, TiedCellsEntryStripesTiedCellsOnlyWhileChecked) {
  QAction* entry = form_->PopupMenu1()->findChild<QAction*>("UnentschiedeneZellen1");
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry, form_->ShowTiesAction());
  QStringList captions;
  for (const QAction* a : form_->PopupMenu1()->actions()) captions << a->text();
  // The comparison's two entries last; "Zurück zur Karte" shows only while comparing.
  EXPECT_EQ(captions,
            (QStringList{"Bild speichern", "Details zu dieser Zeile", "Details zu dieser Spalte",
                         "Unentschiedene Zellen zeigen", "Erweiterter Katalog",
                         QString::fromUtf8("Weitere Optionen\u2026"),
                         QString::fromUtf8("Mit Ergebnis vergleichen\u2026"),
                         QString::fromUtf8("Zur\u00fcck zur Karte")}));
  EXPECT_TRUE(entry->isCheckable());
  EXPECT_FALSE(entry->isChecked());

  // A tiny run: every cell gets the verdict about the best the map shows, and
  // the log holds only its specified lines.
  TakeOver(2, 3, 0);
  QTest::mouseClick(form_->Page(kSimpleKind).Start, Qt::LeftButton);
  TOutcomeGrid& outcomes = form_->Outcomes(kSimpleKind);
  for (int32_t sigma = 2; sigma <= 3; ++sigma)
    for (int32_t m = 1; m <= 2; ++m) {
      const TCellOutcome* o = outcomes.Get(m, sigma);
      ASSERT_NE(o, nullptr) << m << "," << sigma;
      EXPECT_NE(o->Verdict, TVerdict::Undetermined);
      EXPECT_EQ(o->Best, BestAlgorithm(model_.Simple.Statistics(m, sigma), model_.Simple.Enabled));
    }
  const QString log = form_->Page(kSimpleKind).Memo->toPlainText();
  EXPECT_FALSE(log.contains("Verdicts")) << log.toStdString();
  EXPECT_FALSE(log.contains("ohne Treffer")) << log.toStdString();

  // Whatever the verdicts, with the entry off the map and the saved picture are the plain ones.
  TCanvas plain;
  const TMapGeometry g = InitMainImage(plain, model_, kSimpleKind);
  UpdateMainImage(plain, model_, kSimpleKind, SimpleAlgorithmColors);
  ASSERT_EQ(SavePicture(ComposeSaveImage(plain, g), Path("plain.bmp")), "");
  const auto saved = [this](const char* name) {
    next_file_ = Path(name);
    form_->PopSaveImageClick();
    return Slurp(Path(name));
  };
  EXPECT_EQ(form_->ImgBestAlgorithms()->Picture(), plain.Image());
  EXPECT_EQ(saved("off.bmp"), Slurp(Path("plain.bmp")));

  // A tie in the bottom-left cell between its best and another algorithm;
  // every other cell decided.
  for (int32_t sigma = 2; sigma <= 3; ++sigma)
    for (int32_t m = 1; m <= 2; ++m)
      outcomes.Set(m, sigma, {TVerdict::Decided, outcomes.Get(m, sigma)->Best, {}, {}});
  const int best = outcomes.Get(1, 2)->Best;
  const int other = best == 9 ? 10 : 9;
  ASSERT_FALSE(SimpleAlgorithmColors[static_cast<std::size_t>(best)] ==
               SimpleAlgorithmColors[other]);
  outcomes.Set(1, 2, {TVerdict::Tie, best, {other}, {}});
  entry->trigger();
  EXPECT_TRUE(entry->isChecked());
  const TRect r = MapCellRect(g, 1, 2);
  const int32_t w = TiedStripeWidth(g);
  EXPECT_EQ(MapPixel(r.Left + 1, r.Top + 1), SimpleAlgorithmColors[static_cast<std::size_t>(best)]);
  EXPECT_EQ(MapPixel(r.Left + 1 + w, r.Top + 1), SimpleAlgorithmColors[other]);
  EXPECT_EQ(MapPixel(r.Left + 1 + 2 * w, r.Top + 1),
            SimpleAlgorithmColors[static_cast<std::size_t>(best)]);
  const QImage shown = form_->ImgBestAlgorithms()->Picture();
  for (int y = 0; y < shown.height(); ++y)
    for (int x = 0; x < shown.width(); ++x)
      if (y < r.Top || x >= r.Right) {
        ASSERT_EQ(shown.pixel(x, y), plain.Image().pixel(x, y));
      }
  // The saved picture shows the stripes and the note's swatch in the top margin.
  const std::string on = saved("on.bmp");
  const QImage back = QImage(QString::fromStdString(Path("on.bmp")));
  EXPECT_EQ(back.pixel(kExportMapLeft + r.Left + 1 + w, kExportMapTop + r.Top + 1),
            shown.pixel(r.Left + 1 + w, r.Top + 1));
  EXPECT_EQ(qGray(back.pixel(kTiesSwatchLeft, kTiesSwatchTop)), 0);

  // Off again: the plain map.
  entry->trigger();
  EXPECT_EQ(form_->ImgBestAlgorithms()->Picture(), plain.Image());
}

// With the entry checked during a run, cells are striped as they finish:
// the map is the full repaint from the grid and the run's verdicts.
TEST_F(MainWindow, TiedCellsAreStripedAsTheRunPaintsThem) {
  form_->ShowTiesAction()->setChecked(true);
  TakeOver(3, 3, 0);
  QTest::mouseClick(form_->Page(kSimpleKind).Start, Qt::LeftButton);
  TCanvas map;
  InitMainImage(map, model_, kSimpleKind);
  UpdateMainImage(map, model_, kSimpleKind, SimpleAlgorithmColors);
  // One iteration tells no algorithm apart from the best: the cells are ties.
  EXPECT_GT(
      PaintTiedCells(map, model_, kSimpleKind, SimpleAlgorithmColors, form_->Outcomes(kSimpleKind)),
      0);
  EXPECT_EQ(form_->ImgBestAlgorithms()->Picture(), map.Image());
  // And, not drawn by the same code: a tied cell's first stripe is its best
  // algorithm's colour, the second its first tied algorithm's.
  const TMapGeometry g = InitMainImage(map, model_, kSimpleKind);
  const int32_t w = TiedStripeWidth(g);
  int checked = 0;
  for (int32_t sigma = 2; sigma <= 3; ++sigma)
    for (int32_t m = 1; m <= 3; ++m) {
      const TCellOutcome* o = form_->Outcomes(kSimpleKind).Get(m, sigma);
      ASSERT_NE(o, nullptr);
      if (o->Verdict != TVerdict::Tie || o->TiedWith.empty()) continue;
      const TRect r = MapCellRect(g, m, sigma);
      EXPECT_EQ(MapPixel(r.Left + 1, r.Top + 1),
                SimpleAlgorithmColors[static_cast<std::size_t>(o->Best)]);
      EXPECT_EQ(MapPixel(r.Left + 1 + w, r.Top + 1),
                SimpleAlgorithmColors[static_cast<std::size_t>(o->TiedWith[0])]);
      ++checked;
    }
  EXPECT_GT(checked, 0);
}

// A grid cleared by "Übernehmen" or replaced by a file has no verdicts.
TEST_F(MainWindow, VerdictsGoWithTheGrid) {
  TOutcomeGrid& outcomes = form_->Outcomes(kSimpleKind);
  outcomes.Set(1, 2, {TVerdict::Tie, 0, {3}, {}});
  TakeOver(20, 20, 1);
  EXPECT_TRUE(outcomes.Empty());

  ASSERT_EQ(SaveResultFile(model_, kSimpleKind, 200, Path("s.dpl")), "");
  outcomes.Set(1, 2, {TVerdict::Tie, 0, {3}, {}});
  form_->Outcomes(kMultiKind).Set(1, 2, {TVerdict::Tie, 0, {3}, {}});
  next_file_ = Path("s.dpl");
  QTest::mouseClick(form_->Page(kSimpleKind).Load, Qt::LeftButton);
  ASSERT_TRUE(messages_.empty()) << messages_[0];
  EXPECT_TRUE(outcomes.Empty());
  EXPECT_FALSE(form_->Outcomes(kMultiKind).Empty());  // the other kinds keep theirs
}

// Any pointer button selects the cell under it and draws that cell's chart,
// so the map menu opened by the right button acts on the cell it was opened
// over, and a click on the selected cell draws its chart again.
TEST_F(MainWindow, AnyButtonSelectsTheMapCellAndDrawsItsChart) {
  model_.Simple.Statistics(3, 18)[2] = 4000000;
  model_.Simple.Statistics(7, 5)[4] = 9000000;
  form_->CBAlwaysUpdate()->setChecked(false);  // only presses select
  struct Case {
    Qt::MouseButton button;
    int32_t m, sigma;
  };
  for (const Case c : {Case{Qt::RightButton, 3, 18}, Case{Qt::MiddleButton, 7, 5},
                       Case{Qt::LeftButton, 3, 18}, Case{Qt::RightButton, 3, 18}}) {
    SCOPED_TRACE(testing::Message() << c.button << " at m " << c.m << ", sigma " << c.sigma);
    const int s = model_.Simple.CellWidth;
    const QPoint at((c.m - 1) * s + s / 2, (20 - c.sigma) * s + s / 2);
    form_->Image1()->SetPicture(TCanvas(kChartWidth, kChartHeight));  // blank until drawn
    QTest::mousePress(form_->ImgBestAlgorithms(), c.button, {}, at);
    QTest::mouseRelease(form_->ImgBestAlgorithms(), c.button, {}, at);
    form_->PopupMenu1()->hide();
    EXPECT_EQ(model_.Simple.SelM, c.m);
    EXPECT_EQ(model_.Simple.SelSigma, c.sigma);
    EXPECT_EQ(form_->Image1()->Picture(),
              UpdateDetailImage(model_, kSimpleKind, SimpleAlgorithmColors,
                                form_->ChartScaleValue(), c.m, c.sigma)
                  .Image());
    // Not drawn by the same code: the cell's one timed algorithm has its bar,
    // in its colour, in its row (17 pixels a row below two heading lines).
    const int algorithm = c.sigma == 18 ? 2 : 4;
    const QRgb bar = form_->Image1()->Picture().pixel(2, 17 * (algorithm + 2) + 7);
    const TColor expected = SimpleAlgorithmColors[static_cast<std::size_t>(algorithm)];
    EXPECT_EQ(bar, qRgb(expected.R, expected.G, expected.B));
  }
}

// Loading moves the scale track bar while the cell selected so far is still
// selected: the chart shows that cell at the file's scale (computed with the
// file's text size), and only then is the grid replaced and the selection
// cleared.
TEST_F(MainWindow, LoadingRedrawsTheSelectedCellAtTheNewScaleBeforeClearingIt) {
  model_.Simple.Statistics(2, 3)[5] = 3000000;
  const int s = model_.Simple.CellWidth;
  QTest::mouseClick(form_->ImgBestAlgorithms(), Qt::LeftButton, {},
                    QPoint(s + s / 2, (20 - 3) * s + s / 2));
  ASSERT_EQ(model_.Simple.SelM, 2);
  const TModel before = model_;

  TModel other;
  other.Simple.Settings.TextSize = 52428800;
  ASSERT_EQ(SaveResultFile(other, kSimpleKind, 700, Path("s.dpl")), "");
  next_file_ = Path("s.dpl");
  QTest::mouseClick(form_->Page(kSimpleKind).Load, Qt::LeftButton);
  ASSERT_TRUE(messages_.empty()) << messages_[0];
  EXPECT_EQ(form_->TBScala()->value(), 700);
  EXPECT_EQ(form_->ChartScaleValue(), ChartScale(700, 52428800));
  EXPECT_EQ(form_->Image1()->Picture(),
            UpdateDetailImage(before, kSimpleKind, SimpleAlgorithmColors, 1400.0, 2, 3).Image());
  EXPECT_EQ(model_.Simple.SelM, 0);
  EXPECT_EQ(model_.Simple.Statistics(2, 3)[5], 0);
}

// A file with a setting no control can produce is refused at loading with
// the reader's message; the settings, grid, scale, map and log stay.
TEST_F(MainWindow, FileWithSettingsNoControlCanProduceIsRefusedAtLoading) {
  struct Case {
    int32_t kind;
    std::size_t offset;
    int32_t value;
    const char* text;
  };
  for (const Case c :
       {Case{kSimpleKind, 32, 5, "CreateText=5"}, Case{kMultiKind, 20, 20000, "Count=20000"},
        Case{kApproxKind, 16, 0, "Iterations=0"}}) {
    SCOPED_TRACE(c.text);
    messages_.clear();
    form_->MainPageControl()->setCurrentIndex(c.kind);
    TModel other;
    std::string bytes = ResultFileBytes(other, c.kind, 900);
    for (int i = 0; i < 4; ++i)
      bytes[c.offset + i] = static_cast<char>(static_cast<uint32_t>(c.value) >> (8 * i));
    Write("bad.dpl", bytes);
    if (c.kind == kSimpleKind) model_.Simple.Statistics(1, 2)[0] = 77;
    if (c.kind == kMultiKind) model_.Multi.Statistics(1, 2)[0] = 77;
    if (c.kind == kApproxKind) model_.Approx.Statistics(1, 2)[0] = 77;
    const TSettings settings = SettingsOf(model_, c.kind);
    const QImage map = form_->ImgBestAlgorithms()->Picture();
    next_file_ = Path("bad.dpl");
    QTest::mouseClick(form_->Page(c.kind).Load, Qt::LeftButton);
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_NE(messages_[0].find(c.text), std::string::npos) << messages_[0];
    EXPECT_NE(messages_[0].find("Vorgang abgebrochen."), std::string::npos) << messages_[0];
    EXPECT_EQ(SettingsOf(model_, c.kind), settings);
    VisitKind(model_, c.kind, [](const auto& state) { EXPECT_EQ(state.Statistics(1, 2)[0], 77); });
    EXPECT_EQ(form_->TBScala()->value(), 200);
    EXPECT_EQ(form_->ImgBestAlgorithms()->Picture(), map);
    EXPECT_TRUE(form_->Page(c.kind).Memo->toPlainText().isEmpty());
  }
}

}  // namespace
}  // namespace mb::ui

namespace mb::ui {
namespace {

// An exact plug-in whose bare calls (no hit list) return at once, so every
// catalogue entry loses to it; with a list it finds the hits by brute force.
class InstantEntry : public IExternalEntry {
 public:
  const std::string& Name() const override { return name_; }
  TSearchKind Kind() const override { return kSimpleKind; }
  bool Search(const TRunCase& c, TPositionList* list) override {
    if (list != nullptr)
      for (std::size_t p = 0; p + c.Pattern.size() <= c.Text.size(); ++p)
        if (c.Text.compare(p, c.Pattern.size(), c.Pattern) == 0)
          list->push_back(static_cast<int32_t>(p + 1));
    return true;
  }
  bool Search(const TRunCase&, TMultiHitList*) override { return false; }
  bool Search(const TRunCase&, TApproxHitList*) override { return false; }

 private:
  std::string name_ = "instant";
};

TEST_F(MainWindow, PluginsJoinTheRunsMapAndLegendOfTheirKind) {
  InstantEntry instant;
  form_->SetPlugins({&instant});
  // Listed below the exact catalogue, not on the other pages.
  const auto labels = form_->Page(kSimpleKind).Legend->findChildren<QLabel*>("PluginLegend");
  ASSERT_EQ(labels.size(), 1);
  EXPECT_EQ(labels[0]->text(), QString("instant (Plug-in)"));
  EXPECT_TRUE(form_->Page(kMultiKind).Legend->findChildren<QLabel*>("PluginLegend").isEmpty());

  TakeOver(2, 3, 2);  // 1 MB texts: the catalogue's searches take far longer
  form_->Page(kSimpleKind).Log->setChecked(false);  // no hit lists: every call is timed bare
  QTest::mouseClick(form_->Page(kSimpleKind).Start, Qt::LeftButton);
  ASSERT_EQ(model_.Simple.Extra.Count(), 1u);
  const std::vector<TColor> colors = form_->Colors(kSimpleKind);
  ASSERT_EQ(colors.size(), SimpleAlgorithmColors.size() + 1);
  const int s = model_.Simple.CellWidth;
  for (int32_t sigma = 2; sigma <= 3; ++sigma)
    for (int32_t m = 1; m <= 2; ++m) {
      EXPECT_EQ(CellBest(model_.Simple, m, sigma), static_cast<int>(TSimpleKind::N));
      EXPECT_EQ(MapPixel((m - 1) * s + s / 2, (3 - sigma) * s + s / 2), colors.back());
    }
}

}  // namespace
}  // namespace mb::ui
