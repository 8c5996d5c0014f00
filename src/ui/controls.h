#pragma once
// The window controls whose behaviour differs from Qt's own widgets: a spin
// edit that reads a non-number as its minimum and clamps when it loses the
// focus, a page control whose page change can be refused, an image showing a
// TCanvas with pointer events, and an append-only log memo.

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QWidget>
#include <functional>
#include <string_view>
#include <vector>

#include "platform/canvas.h"

namespace mb::ui {

// Places a widget at left, top with the given size inside its parent.
void Place(QWidget* widget, int left, int top, int width, int height);

// A label with caption at left, top, as wide and high as its text.
QLabel* Label(QWidget* parent, const char* caption, int left, int top);

// The items of both windows' text-size boxes, in the order of TextSizeOfItem.
inline constexpr const char* kTextSizeItems[] = {"10 KB", "100 KB", "1 MB", "10 MB", "50 MB"};

class TSpinEdit : public QSpinBox {
 public:
  TSpinEdit(QWidget* parent, int minimum, int maximum, int value);

  // The text read as a decimal integer and clamped to the range; a text that
  // is no whole number counts as the minimum.
  int Value() const;
  // Shows value, clamped to the range, without firing any handler.
  void Show(int value);
  // The text field, as the user types into it.
  QLineEdit* Editor() const { return lineEdit(); }

 protected:
  QValidator::State validate(QString& text, int& pos) const override;
  int valueFromText(const QString& text) const override;
  void focusOutEvent(QFocusEvent* event) override;
};

// A page control: before the user switches the page, Changing is asked and
// may refuse. Switching from code (setCurrentIndex) is not asked.
class TPageControl : public QTabWidget {
 public:
  explicit TPageControl(QWidget* parent);
  std::function<bool()> Changing;

 protected:
  // Ctrl+Tab and Ctrl+PgUp/PgDn switch pages from the page control itself.
  void keyPressEvent(QKeyEvent* event) override;
};

// Shows a picture; reports presses of any pointer button and moves, in
// picture coordinates. A press is reported before a context menu opens.
class TImageView : public QWidget {
 public:
  explicit TImageView(QWidget* parent);
  void SetPicture(const TCanvas& canvas);
  const QImage& Picture() const { return image_; }

  std::function<void(int x, int y)> MouseDown;
  std::function<void(int x, int y)> MouseMove;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  QImage image_;
};

// An editable multi-line text field that the program only appends to, with a
// vertical scroll bar; long lines wrap at the field's width, at any
// character. A line longer than kShownLineLength bytes (a mismatch line holding a
// text of megabytes, or its hits) is shown without its middle: its beginning
// and its end, so the pattern after " -- " and the last hits stay visible,
// around a note of how many characters were left out.
class TLogMemo : public QPlainTextEdit {
 public:
  explicit TLogMemo(QWidget* parent);
  // Appends one entry of UTF-8 text; "\r\n" inside it starts a new line.
  void Append(std::string_view text);

  // Whole lines up to 2 MiB: every line of a mismatch at a text of 100 KB.
  static constexpr std::size_t kShownLineLength = std::size_t{2} << 20;
  // What stands in for the middle of a shortened line of n characters of
  // which left were left out.
  static QString CutNote(std::size_t left, std::size_t n);
};

// The rows of a legend (pictures, check boxes, labels), placed straight into
// their box while they fit. When they do not, they move into a scroll area
// over the box's inner part; a legend that never needs one keeps no trace of it.
class TLegendRows {
 public:
  // The first line lies at y = top in the box, the others every spacing
  // pixels below it.
  TLegendRows(QWidget* box, int top, int spacing) : box_(box), top_(top), spacing_(spacing) {}

  // A widget of line `line` of group `group`, dy pixels below the line's top.
  // The groups follow each other in their numbers' order, their lines in the
  // order of the line numbers.
  void Add(QWidget* widget, int group, int line, int dy);
  // Whether the lines of group take room; a hidden group's widgets are hidden.
  void SetGroupVisible(int group, bool visible);
  // Lines of the visible groups.
  int Lines() const;
  // Places the visible lines one under another, in the box when scroll is
  // false, otherwise in the scroll area (made on first use).
  void Arrange(bool scroll);
  QScrollArea* Area() const { return area_; }
  bool Scrolling() const { return area_ != nullptr && !area_->isHidden(); }

 private:
  struct TRow {
    QWidget* Widget;
    int Group, Line, Dy;
  };
  bool GroupVisible(int group) const;

  QWidget* box_;
  int top_, spacing_;
  std::vector<TRow> rows_;
  std::vector<int> hidden_groups_;
  QScrollArea* area_ = nullptr;
  QWidget* content_ = nullptr;
};

}  // namespace mb::ui
