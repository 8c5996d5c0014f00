#include "ui/controls.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <algorithm>

namespace mb::ui {

void Place(QWidget* widget, int left, int top, int width, int height) {
  widget->setGeometry(left, top, width, height);
}

QLabel* Label(QWidget* parent, const char* caption, int left, int top) {
  auto* label = new QLabel(QString::fromUtf8(caption), parent);
  label->move(left, top);
  label->adjustSize();
  return label;
}

// ---- TSpinEdit

TSpinEdit::TSpinEdit(QWidget* parent, int minimum, int maximum, int value) : QSpinBox(parent) {
  setRange(minimum, maximum);
  setValue(value);
  setKeyboardTracking(false);
  setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
}

int TSpinEdit::Value() const {
  bool ok = false;
  const long long v = lineEdit()->text().trimmed().toLongLong(&ok);
  if (!ok) return minimum();
  return static_cast<int>(std::clamp<long long>(v, minimum(), maximum()));
}

void TSpinEdit::Show(int value) {
  const QSignalBlocker block(this);
  setValue(std::clamp(value, minimum(), maximum()));
}

QValidator::State TSpinEdit::validate(QString&, int&) const {
  // Any text may be typed; it is read when the value is taken over.
  return QValidator::Acceptable;
}

int TSpinEdit::valueFromText(const QString& text) const {
  bool ok = false;
  const long long v = text.trimmed().toLongLong(&ok);
  if (!ok) return minimum();
  return static_cast<int>(std::clamp<long long>(v, minimum(), maximum()));
}

void TSpinEdit::focusOutEvent(QFocusEvent* event) {
  const int v = Value();
  QSpinBox::focusOutEvent(event);
  setValue(v);
  lineEdit()->setText(QString::number(v));
}

// ---- TPageControl

namespace {

class TGuardedTabBar : public QTabBar {
 public:
  explicit TGuardedTabBar(TPageControl* owner) : QTabBar(owner), owner_(owner) {}

 protected:
  bool Allowed() const { return !owner_->Changing || owner_->Changing(); }

  void mousePressEvent(QMouseEvent* event) override {
    const int at = tabAt(event->position().toPoint());
    if (at >= 0 && at != currentIndex() && !Allowed()) {
      event->accept();
      return;
    }
    QTabBar::mousePressEvent(event);
  }
  void keyPressEvent(QKeyEvent* event) override {
    if (!Allowed()) {
      event->accept();
      return;
    }
    QTabBar::keyPressEvent(event);
  }
#if QT_CONFIG(wheelevent)
  void wheelEvent(QWheelEvent* event) override {
    if (!Allowed()) {
      event->accept();
      return;
    }
    QTabBar::wheelEvent(event);
  }
#endif

 private:
  TPageControl* owner_;
};

}  // namespace

TPageControl::TPageControl(QWidget* parent) : QTabWidget(parent) {
  setTabBar(new TGuardedTabBar(this));
}

void TPageControl::keyPressEvent(QKeyEvent* event) {
  if ((event->modifiers() & Qt::ControlModifier) && Changing && !Changing()) {
    event->accept();
    return;
  }
  QTabWidget::keyPressEvent(event);
}

// ---- TImageView

TImageView::TImageView(QWidget* parent) : QWidget(parent) {
  setMouseTracking(true);
}

void TImageView::SetPicture(const TCanvas& canvas) {
  image_ = canvas.Image();
  update();
}

void TImageView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.drawImage(0, 0, image_);
}

void TImageView::mousePressEvent(QMouseEvent* event) {
  // Any button: a right click selects the cell its context menu then acts on.
  if (MouseDown) {
    const QPoint p = event->position().toPoint();
    MouseDown(p.x(), p.y());
  }
  QWidget::mousePressEvent(event);
}

void TImageView::mouseMoveEvent(QMouseEvent* event) {
  if (MouseMove) {
    const QPoint p = event->position().toPoint();
    MouseMove(p.x(), p.y());
  }
  QWidget::mouseMoveEvent(event);
}

// ---- TLogMemo

TLogMemo::TLogMemo(QWidget* parent) : QPlainTextEdit(parent) {
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // Lines wrap at the field's width, so there is nothing to scroll sideways
  // (some fonts leave the wrapped layout a pixel wider than the viewport,
  // which would otherwise bring up a bar for that one pixel).
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setLineWrapMode(QPlainTextEdit::WidgetWidth);
  // Wrapped at any character: a mismatch line's text has no blanks, and
  // looking for word boundaries in a line of 100 000 letters takes the layout
  // seconds (its cost grows with the square of the line), where wrapping
  // anywhere takes a tenth of a second.
  setWordWrapMode(QTextOption::WrapAnywhere);
}

QString TLogMemo::CutNote(std::size_t left, std::size_t n) {
  return QString(" [\u2026 %1 von %2 Zeichen ausgelassen \u2026] ")
      .arg(static_cast<qulonglong>(left))
      .arg(static_cast<qulonglong>(n));
}

namespace {

bool Continuation(char c) {
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

std::size_t Characters(std::string_view s) {
  return static_cast<std::size_t>(
      std::count_if(s.begin(), s.end(), [](char c) { return !Continuation(c); }));
}

QString FromUtf8(std::string_view s) {
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

}  // namespace

void TLogMemo::Append(std::string_view text) {
  std::size_t start = 0;
  while (true) {
    const std::size_t br = text.find("\r\n", start);
    std::string_view line = text.substr(start, br == std::string_view::npos ? br : br - start);
    if (line.size() > kShownLineLength) {
      // Head and tail of half the length each, cut between two characters.
      std::size_t head = kShownLineLength / 2, tail = line.size() - kShownLineLength / 2;
      while (head > 0 && Continuation(line[head])) --head;
      while (tail < line.size() && Continuation(line[tail])) ++tail;
      const std::string_view middle = line.substr(head, tail - head);
      appendPlainText(FromUtf8(line.substr(0, head)) +
                      CutNote(Characters(middle), Characters(line)) + FromUtf8(line.substr(tail)));
    } else {
      appendPlainText(FromUtf8(line));
    }
    if (br == std::string_view::npos) break;
    start = br + 2;
  }
}

}  // namespace mb::ui

// ---- TLegendRows

namespace mb::ui {

void TLegendRows::Add(QWidget* widget, int group, int line, int dy) {
  rows_.push_back({widget, group, line, dy});
}

bool TLegendRows::GroupVisible(int group) const {
  return std::find(hidden_groups_.begin(), hidden_groups_.end(), group) == hidden_groups_.end();
}

void TLegendRows::SetGroupVisible(int group, bool visible) {
  std::erase(hidden_groups_, group);
  if (!visible) hidden_groups_.push_back(group);
}

int TLegendRows::Lines() const {
  std::vector<std::pair<int, int>> lines;
  for (const TRow& row : rows_)
    if (GroupVisible(row.Group)) lines.emplace_back(row.Group, row.Line);
  std::sort(lines.begin(), lines.end());
  return static_cast<int>(std::unique(lines.begin(), lines.end()) - lines.begin());
}

void TLegendRows::Arrange(bool scroll) {
  if (scroll && area_ == nullptr) {
    // The area fills the box below its title; the rows scroll, the box stays.
    area_ = new QScrollArea(box_);
    area_->setFrameShape(QFrame::NoFrame);
    area_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area_->setWidgetResizable(true);
    area_->viewport()->setAutoFillBackground(false);
    content_ = new QWidget();
    content_->setAutoFillBackground(false);
    area_->setWidget(content_);
    auto* layout = new QVBoxLayout(box_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(area_);
  }
  // Lines in order: each visible (group, line) pair takes the next place.
  std::vector<std::pair<int, int>> order;
  for (const TRow& row : rows_)
    if (GroupVisible(row.Group)) order.emplace_back(row.Group, row.Line);
  std::sort(order.begin(), order.end());
  order.erase(std::unique(order.begin(), order.end()), order.end());
  QWidget* parent = scroll ? content_ : box_;
  // In the area the first line keeps a few pixels to its top, as in the box.
  const int top = scroll ? 4 : top_;
  for (const TRow& row : rows_) {
    const bool visible = GroupVisible(row.Group);
    if (row.Widget->parentWidget() != parent) row.Widget->setParent(parent);
    if (!visible) {
      row.Widget->hide();
      continue;
    }
    const auto at = std::lower_bound(order.begin(), order.end(), std::pair{row.Group, row.Line});
    const int index = static_cast<int>(at - order.begin());
    row.Widget->move(row.Widget->x(), top + spacing_ * index + row.Dy);
    row.Widget->show();
  }
  if (area_ != nullptr) {
    content_->setMinimumHeight(top + spacing_ * static_cast<int>(order.size()));
    area_->setVisible(scroll);
  }
}

}  // namespace mb::ui
