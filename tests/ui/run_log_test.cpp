// The log memo and the lines of a hit mismatch on the offscreen platform: the
// text's bytes as Latin-1 characters, every line whole at the default text
// size, long lines wrapped, the middle of a huge line left out, and the line
// that names the first differing hit.

#include <gtest/gtest.h>
#include <QApplication>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTextDocument>

#include <memory>
#include <string>
#include <vector>

#include "algorithms/approx_catalogue.h"
#include "core/benchmark_run.h"
#include "ui/gui_run_host.h"
#include "ui/main_window.h"
#include "ui/message_box.h"

namespace mb::ui {
namespace {

// The bytes of a text as the log shows them: each byte the character of its
// Latin-1 code, the control codes as their control pictures.
QString Shown(const std::string& bytes) {
  QString out;
  for (const char ch : bytes) {
    const auto c = static_cast<unsigned char>(ch);
    out += c < 0x20 ? QChar(0x2400 + c) : c == 0x7F ? QChar(0x2421) : QChar(c);
  }
  return out;
}

// The main window's run host, measuring one cell of the grid only.
class OneCellHost : public TGuiRunHost {
 public:
  OneCellHost(TForm1& form, int32_t kind, int32_t m, int32_t sigma)
      : TGuiRunHost(form, kind), m_(m), sigma_(sigma) {}
  bool MeasureCell(int32_t m, int32_t sigma) override { return m == m_ && sigma == sigma_; }
  bool AutoSave() override { return false; }

 private:
  int32_t m_, sigma_;
};

class RunLog : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(QApplication::instance(), nullptr);
    SetMessageHook([](TMessageKind, const std::string& text) { ADD_FAILURE() << text; });
    form_ = std::make_unique<TForm1>(model_);
  }
  void TearDown() override {
    form_.reset();
    SetMessageHook(nullptr);
  }

  TLogMemo* Memo(int32_t kind) const { return form_->Page(kind).Memo; }
  // The memo's lines as it holds them (its plain text would show a no-break
  // space as a blank).
  QStringList Lines(int32_t kind) const {
    return Memo(kind)->document()->toRawText().split(QChar::ParagraphSeparator);
  }

  TModel model_;
  std::unique_ptr<TForm1> form_;
};

// An approximate run at the default text size over the largest alphabet,
// whose texts hold every byte from 2 to 255, with one faulty algorithm: the
// memo shows the six specified lines whole, the text and the pattern with
// one character per byte, and then the first differing hit.
TEST_F(RunLog, ApproximateMismatchAtTheDefaultTextSizeShowsWhole) {
  TSettings& s = model_.Approx.Settings;
  s.MaxM = 4;
  s.MaxSigma = 254;
  s.Iterations = 1;
  s.TextSize = 102400;
  InitGlobalArrays(model_, kApproxKind);
  form_->MainPageControl()->setCurrentIndex(kApproxKind);
  OneCellHost host(*form_, kApproxKind, 4, 254);
  std::string text, pattern;
  RunBenchmark<TApproxKind>(model_.Approx, model_.Running, ApproxAlgorithmNames, host,
                            [&](const TRunCase& c, int i, TApproxHitList* list) {
                              text = c.Text;
                              pattern = c.Pattern;
                              if (list == nullptr) return true;
                              if (i == 2)
                                list->assign({{1, 0}, {9, 0}, {12, 1}});
                              else
                                list->assign({{1, 0}, {9, 1}});
                              return true;
                            });
  ASSERT_EQ(text.size(), 102400u);
  const QString name0 = ApproxAlgorithmNames[0], name2 = ApproxAlgorithmNames[2];
  const QStringList lines = Lines(kApproxKind);
  ASSERT_EQ(lines.size(), 9) << lines.join('\n').left(300).toStdString();
  EXPECT_EQ(lines[0], name2 + " hat falsches Ergebnis geliefert bei m=4, Sigma=254");
  EXPECT_EQ(lines[1], name0 + ": 2, " + name2 + ": 3");
  EXPECT_EQ(lines[2].size(), 102400 + 4 + 4);
  EXPECT_TRUE(lines[2] == Shown(text) + " -- " + Shown(pattern));
  EXPECT_FALSE(lines[2].contains(QChar::ReplacementCharacter));
  EXPECT_TRUE(lines[2].contains(QChar(0xFF)) && lines[2].contains(QChar(0x2402)));
  EXPECT_EQ(lines[3], "1 (0), 9 (1), ");
  EXPECT_EQ(lines[4], "1 (0), 9 (0), 12 (1), ");
  EXPECT_EQ(lines[5], "==================");
  EXPECT_EQ(lines[6], "Erster Unterschied bei Treffer Nr. 2 -- " + name0 + ": 9 (1 Fehler), " +
                          name2 + ": 9 (0 Fehler)");
  EXPECT_TRUE(lines[7].startsWith(QString::fromUtf8("Ben\u00f6tigte Zeit: ")));

  // An ordinary multi-line field: the lines wrap at its width, so no
  // horizontal scroll bar shows and no line runs past the width by as much
  // as a character (fonts differ in how they round, so a pixel or two of
  // slack in the layout is allowed).
  TLogMemo* memo = Memo(kApproxKind);
  EXPECT_EQ(memo->lineWrapMode(), QPlainTextEdit::WidgetWidth);
  EXPECT_EQ(memo->wordWrapMode(), QTextOption::WrapAnywhere);
  form_->show();
  QApplication::processEvents();
  EXPECT_FALSE(memo->horizontalScrollBar()->isVisible());
  EXPECT_LT(memo->horizontalScrollBar()->maximum(), memo->fontMetrics().averageCharWidth());
}

TEST(MismatchLines, FirstDifferenceNamesTheHitOrWhereAListEnded) {
  struct Case {
    std::string line, expected;
  };
  const Case cases[] = {
      {FirstDifferenceLine("A", TPositionList{1, 5, 9}, "B", TPositionList{1, 6, 9}),
       "Erster Unterschied bei Treffer Nr. 2 -- A: 5, B: 6"},
      {FirstDifferenceLine("A", TPositionList{1, 5, 9}, "B", TPositionList{1, 5}),
       "Erster Unterschied bei Treffer Nr. 3 -- A: 9, B: fehlt"},
      {FirstDifferenceLine("A", TPositionList{}, "B", TPositionList{4}),
       "Erster Unterschied bei Treffer Nr. 1 -- A: fehlt, B: 4"},
      {FirstDifferenceLine("A", TPositionList{3, 4}, "B", TPositionList{3, 4}), ""},
      {FirstDifferenceLine("A", TMultiHitList{{0, 3}, {1, 3}}, "B", TMultiHitList{{0, 3}, {0, 4}}),
       "Erster Unterschied bei Treffer Nr. 2 -- A: 3 (Muster 1), B: 4 (Muster 0)"},
      {FirstDifferenceLine("A", TApproxHitList{{7, 2}}, "B", TApproxHitList{{7, 1}, {8, 0}}),
       "Erster Unterschied bei Treffer Nr. 1 -- A: 7 (2 Fehler), B: 7 (1 Fehler)"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.line, c.expected);
}

TEST(MismatchLines, TextBytesBecomeOneCharacterEach) {
  std::string all;
  for (int c = 0; c < 256; ++c) all += static_cast<char>(c);
  const std::string line = LogCharacters(all);
  EXPECT_EQ(QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size())), Shown(all));
  EXPECT_EQ(LogCharacters("ABz"), "ABz");
}

// A line beyond what the memo shows whole keeps its beginning and its end
// (the pattern after " -- ", the last hits) around a note of what was left
// out, cut between characters; shorter lines stay whole.
TEST_F(RunLog, HugeLinesLoseTheirMiddleOnly) {
  TLogMemo* memo = Memo(kApproxKind);
  constexpr std::size_t limit = TLogMemo::kShownLineLength;
  const std::string whole = std::string(limit - 6, 'C') + " -- AB";
  const std::string huge = std::string(50u << 20, 'A') + " -- AB";
  std::string accents;  // two bytes per character
  while (accents.size() < limit + 3001) accents += "\u00e9";
  accents += "!";
  memo->Append(whole);
  memo->Append(huge);
  memo->Append(accents);
  const QStringList lines = Lines(kApproxKind);
  ASSERT_EQ(lines.size(), 3);

  EXPECT_EQ(lines[0].size(), static_cast<qsizetype>(limit));

  const QString note = TLogMemo::CutNote(huge.size() - limit, huge.size());
  EXPECT_TRUE(lines[1].startsWith(QString(static_cast<qsizetype>(limit / 2), 'A') + note));
  EXPECT_TRUE(lines[1].endsWith("AAAA -- AB")) << lines[1].right(20).toStdString();
  EXPECT_EQ(lines[1].size(), static_cast<qsizetype>(limit + note.size()));
  EXPECT_TRUE(lines[1].contains(
      QString("%1 von %2 Zeichen ausgelassen").arg(huge.size() - limit).arg(huge.size())));

  // Shown and left-out characters add up to the line's characters.
  const qsizetype characters = static_cast<qsizetype>((accents.size() - 1) / 2 + 1);
  EXPECT_FALSE(lines[2].contains(QChar::ReplacementCharacter));
  EXPECT_TRUE(lines[2].startsWith(QString::fromUtf8("\u00e9\u00e9")));
  EXPECT_TRUE(lines[2].endsWith(QString::fromUtf8("\u00e9\u00e9!")));
  const QRegularExpressionMatch cut =
      QRegularExpression(
          QString::fromUtf8(" \\[\u2026 (\\d+) von (\\d+) Zeichen ausgelassen \u2026\\] "))
          .match(lines[2]);
  ASSERT_TRUE(cut.hasMatch())
      << lines[2].mid(static_cast<qsizetype>(limit / 2) - 10, 80).toStdString();
  EXPECT_EQ(cut.captured(2).toLongLong(), characters);
  EXPECT_EQ(lines[2].size() - cut.capturedLength() + cut.captured(1).toLongLong(), characters);
  EXPECT_LE(lines[2].size() - cut.capturedLength(), static_cast<qsizetype>(limit / 2 + 1));
}

}  // namespace
}  // namespace mb::ui
