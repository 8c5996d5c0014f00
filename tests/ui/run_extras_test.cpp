// The options of the next runs beyond the page on the offscreen platform:
// runs over real texts with their rows labelled, the refusal of texts that
// cannot be used, and the status line that counts a run's cells.

#include <gtest/gtest.h>
#include <QApplication>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

#include "core/kind_state.h"
#include "temp_dir.h"
#include "ui/main_window.h"
#include "ui/message_box.h"
#include "ui/run_extras.h"
#include "ui/run_status.h"

namespace mb::ui {
namespace {

class RunExtras : public test::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    ASSERT_NE(QApplication::instance(), nullptr);
    SetMessageHook([this](TMessageKind, const std::string& text) { messages_.push_back(text); });
    SetFileDialogHook([this](const TFileDialogSpec&) { return next_file_; });
    form_ = std::make_unique<TForm1>(model_);
    // Two small texts over different alphabets.
    std::string dna, words;
    for (int i = 0; i < 400; ++i) dna += "ACGT"[(i * 7 + i / 3) % 4];
    for (int i = 0; i < 60; ++i) words += "the quick brown fox ";
    Write("genome.dna", dna);
    Write("prose.txt", words);
  }
  void TearDown() override {
    form_.reset();
    SetMessageHook(nullptr);
    SetFileDialogHook(nullptr);
    TempDirTest::TearDown();
  }

  // Sets the exact page's grid and presses "Übernehmen".
  void TakeOver(int maxM, int maxSigma) {
    TKindPage& p = form_->Page(kSimpleKind);
    p.MaxM->Show(maxM);
    p.MaxSigma->Show(maxSigma);
    p.Iterations->Show(1);
    p.TextSize->setCurrentIndex(0);
    QTest::mouseClick(p.Update, Qt::LeftButton);
  }
  // Adds a text file through the dialog's button and its file dialog.
  void AddText(const std::string& path) {
    next_file_ = path;
    form_->RunExtras().AddTextFileClick(kSimpleKind);
  }
  void Start() { QTest::mouseClick(form_->Page(kSimpleKind).Start, Qt::LeftButton); }
  std::vector<QLabel*> ShownRowLabels() const {
    std::vector<QLabel*> shown;
    for (QLabel* label : form_->RunExtras().RowLabels())
      if (label->isVisibleTo(form_.get())) shown.push_back(label);
    return shown;
  }

  TModel model_;
  std::unique_ptr<TForm1> form_;
  std::vector<std::string> messages_;
  std::optional<std::string> next_file_;
};

// Two texts are the grid's two rows, bottom up in the order chosen; each row
// is labelled with its text's name beside it, the saved picture too; the
// page's settings come back for the next run over random texts.
TEST_F(RunExtras, RunOverTwoTextsLabelsItsRowsWithTheirNames) {
  TakeOver(3, 6);
  AddText(Path("genome.dna"));
  AddText(Path("prose.txt"));
  ASSERT_TRUE(form_->RunExtras().Choice(kSimpleKind).CutPatterns);  // as the command line does
  Start();
  ASSERT_TRUE(messages_.empty()) << messages_.front();
  EXPECT_EQ(model_.Simple.Settings.MaxSigma, 3);
  EXPECT_EQ(model_.Simple.Settings.TextSize, 1200);  // the larger text
  for (int32_t sigma = 2; sigma <= 3; ++sigma)
    for (int32_t m = 1; m <= 3; ++m) EXPECT_GT(model_.Simple.Statistics(m, sigma)[0], 0);

  const std::vector<QLabel*> labels = ShownRowLabels();
  ASSERT_EQ(labels.size(), 2u);
  const TMapGeometry g = MapGeometry(model_, kSimpleKind);
  const QRect map = form_->ImgBestAlgorithms()->geometry();
  EXPECT_EQ(map, QRect(g.Left, g.Top, g.Width, g.Height));
  const char* const names[] = {"genome.dna", "prose.txt"};
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(labels[i]->text().toStdString(), names[i]);
    // Left of the map, level with its row (row 0 is the bottom one).
    const int row_top = map.top() + (1 - i) * g.CellHeight;
    EXPECT_LE(labels[i]->geometry().right(), map.left());
    EXPECT_LE(labels[i]->geometry().top(), row_top + g.CellHeight / 2);
    EXPECT_GE(labels[i]->geometry().bottom(), row_top + g.CellHeight / 2);
  }
  // A .dpl cannot name the rows: saving is refused, nothing written.
  form_->SaveKindData(kSimpleKind, Path("texts.dpl"));
  EXPECT_EQ(messages_, std::vector<std::string>{kTextGridNotSaved});
  EXPECT_FALSE(std::filesystem::exists(Path("texts.dpl")));

  // Without texts the next run is over the page's grid again, unlabelled.
  form_->RunExtras().ClearTextsClick(kSimpleKind);
  form_->RunExtras().Choice(kSimpleKind).CutPatterns = false;
  Start();
  EXPECT_EQ(model_.Simple.Settings.MaxSigma, 6);
  EXPECT_EQ(model_.Simple.Settings.TextSize, TextSizeOfItem(0));
  EXPECT_GT(model_.Simple.Statistics(3, 6)[0], 0);
  EXPECT_TRUE(ShownRowLabels().empty());
}

// A file that cannot be a row gives an error box naming it; the texts chosen
// before stay, and so do the grid and the map.
TEST_F(RunExtras, UnusableTextFileGivesAMessageAndChangesNothing) {
  Write("empty.txt", "");
  std::filesystem::create_directory(Path("folder"));
  AddText(Path("genome.dna"));
  ASSERT_TRUE(messages_.empty());
  const QImage before = form_->ImgBestAlgorithms()->Picture();
  for (const std::string name : {"missing.txt", "empty.txt", "folder"}) {
    SCOPED_TRACE(name);
    messages_.clear();
    AddText(Path(name));
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_NE(messages_[0].find(Path(name)), std::string::npos) << messages_[0];
    EXPECT_EQ(form_->RunExtras().Choice(kSimpleKind).Paths,
              std::vector<std::string>{Path("genome.dna")});
    EXPECT_EQ(form_->RunExtras().Choice(kSimpleKind).Texts.size(), 1u);
  }
  EXPECT_EQ(model_.Simple.Settings.MaxSigma, TSettings{}.MaxSigma);
  EXPECT_EQ(form_->ImgBestAlgorithms()->Picture(), before);

  // A text shorter than the longest pattern refuses the run before it begins.
  Write("short.txt", "ACGT");
  AddText(Path("short.txt"));
  TakeOver(5, 4);
  messages_.clear();
  Start();
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_NE(messages_[0].find("short.txt"), std::string::npos) << messages_[0];
  EXPECT_EQ(model_.Simple.Settings.MaxSigma, 4);
  EXPECT_EQ(model_.Simple.Statistics(1, 2)[0], 0);
  EXPECT_TRUE(form_->Page(kSimpleKind).Start->isEnabled());
}

// During a run the status line counts the cells, names the cell and the
// time; at rest it is hidden, before the first run and after every one.
TEST_F(RunExtras, StatusLineCountsTheCellsOfARun) {
  QStatusBar* bar = form_->RunStatus().Bar();
  EXPECT_FALSE(bar->isVisibleTo(form_.get()));
  std::vector<QString> shown;
  QObject::connect(bar, &QStatusBar::messageChanged, [&](const QString& text) {
    if (!text.isEmpty()) shown.push_back(text);
    EXPECT_TRUE(bar->isVisibleTo(form_.get()));
  });
  TakeOver(2, 3);
  Start();
  const QRegularExpression line(
      "^(\\d)/4 Zellen \\((\\d+)%\\)  m=(\\d) sigma=(\\d)  vergangen \\d+:\\d\\d"
      "(, Restzeit ~\\d+:\\d\\d)?$");
  ASSERT_EQ(shown.size(), 4u);
  for (int k = 1; k <= 4; ++k) {
    const QRegularExpressionMatch match = line.match(shown[static_cast<std::size_t>(k - 1)]);
    ASSERT_TRUE(match.hasMatch()) << shown[static_cast<std::size_t>(k - 1)].toStdString();
    EXPECT_EQ(match.captured(1).toInt(), k);
    EXPECT_EQ(match.captured(2).toInt(), 25 * k);
    EXPECT_EQ(match.captured(3).toInt(), (k - 1) % 2 + 1);  // m runs fastest
    EXPECT_EQ(match.captured(4).toInt(), (k - 1) / 2 + 2);
    EXPECT_EQ(match.captured(5).isEmpty(), k == 4);  // nothing left after the last
  }
  EXPECT_FALSE(bar->isVisibleTo(form_.get()));

  // A run over texts names the row's text instead of its alphabet size.
  shown.clear();
  AddText(Path("prose.txt"));
  Start();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_TRUE(shown[1].startsWith("2/2 Zellen (100%)  m=2 Text=prose.txt  vergangen "))
      << shown[1].toStdString();
}

}  // namespace
}  // namespace mb::ui
