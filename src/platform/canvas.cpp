#include "platform/canvas.h"

#include <QBuffer>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace mb {

namespace {

// 64-bit coordinates times 64-bit steps need 128 bits in the line walk.
__extension__ using TWide = __int128;

constexpr TColor kWhite{255, 255, 255};

QRgb ToRgb(TColor c) {
  return qRgb(c.R, c.G, c.B);
}

// floor(a / b) for b > 0.
TWide FloorDiv(TWide a, TWide b) {
  TWide q = a / b;
  if ((a % b) != 0 && a < 0) --q;
  return q;
}

// Latin letters as the Greek letters a symbol font puts on them.
QString SymbolText(const QString& text) {
  static constexpr char16_t kUpper[26] = {
      u'\u0391', u'\u0392', u'\u03A7', u'\u0394', u'\u0395', u'\u03A6', u'\u0393',
      u'\u0397', u'\u0399', u'\u03D1', u'\u039A', u'\u039B', u'\u039C', u'\u039D',
      u'\u039F', u'\u03A0', u'\u0398', u'\u03A1', u'\u03A3', u'\u03A4', u'\u03A5',
      u'\u03C2', u'\u03A9', u'\u039E', u'\u03A8', u'\u0396'};
  static constexpr char16_t kLower[26] = {
      u'\u03B1', u'\u03B2', u'\u03C7', u'\u03B4', u'\u03B5', u'\u03C6', u'\u03B3',
      u'\u03B7', u'\u03B9', u'\u03D5', u'\u03BA', u'\u03BB', u'\u03BC', u'\u03BD',
      u'\u03BF', u'\u03C0', u'\u03B8', u'\u03C1', u'\u03C3', u'\u03C4', u'\u03C5',
      u'\u03D6', u'\u03C9', u'\u03BE', u'\u03C8', u'\u03B6'};
  QString out = text;
  for (QChar& c : out) {
    const char16_t u = c.unicode();
    if (u >= u'A' && u <= u'Z') c = QChar(kUpper[u - u'A']);
    if (u >= u'a' && u <= u'z') c = QChar(kLower[u - u'a']);
  }
  return out;
}

// DejaVu Sans carries the Greek letters as well, so it serves the plain and
// the symbol face; the condensed face is its condensed cut. The size is given
// in pixels, so measuring and drawing agree whatever the resolution of the
// screen or the picture.
QFont MakeFont(int32_t points, TFontFace face) {
  QFont font(face == TFontFace::Condensed ? QStringLiteral("DejaVu Sans Condensed")
                                          : QStringLiteral("DejaVu Sans"));
  if (face == TFontFace::Condensed) font.setStretch(QFont::Condensed);
  font.setPixelSize(std::max(1, FontPixels(points)));
  font.setStyleStrategy(QFont::NoAntialias);
  return font;
}

QString ShownText(TFontFace face, const std::string& text) {
  const QString s = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  return face == TFontFace::Symbol ? SymbolText(s) : s;
}

void PutLe16(std::string& out, uint32_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>((v >> 8) & 0xFF));
}

void PutLe32(std::string& out, uint32_t v) {
  PutLe16(out, v & 0xFFFF);
  PutLe16(out, v >> 16);
}

}  // namespace

int32_t FontPixels(int32_t points) {
  const int64_t scaled = static_cast<int64_t>(points) * 96;
  return static_cast<int32_t>(scaled >= 0 ? (scaled + 36) / 72 : (scaled - 36) / 72);
}

bool EnsureGuiApplication() {
  if (QCoreApplication* app = QCoreApplication::instance())
    return qobject_cast<QGuiApplication*>(app) != nullptr;
  static int argc = 3;
  static char arg0[] = "matchbench", arg1[] = "-platform", arg2[] = "offscreen";
  static char* argv[] = {arg0, arg1, arg2, nullptr};
  // Destroyed at exit, before the Qt internals it set up, so the font
  // machinery releases what it holds.
  static QGuiApplication app(argc, argv);
  return true;
}

TCanvas::TCanvas(int32_t width, int32_t height) {
  Reset(width, height);
}

void TCanvas::Reset(int32_t width, int32_t height) {
  image_ = QImage(std::max(0, width), std::max(0, height), QImage::Format_RGB32);
  image_.fill(ToRgb(kWhite));
}

TColor TCanvas::Pixel(int32_t x, int32_t y) const {
  if (x < 0 || y < 0 || x >= Width() || y >= Height()) return kWhite;
  const QRgb p = reinterpret_cast<const QRgb*>(image_.constScanLine(y))[x];
  return {static_cast<uint8_t>(qRed(p)), static_cast<uint8_t>(qGreen(p)),
          static_cast<uint8_t>(qBlue(p))};
}

void TCanvas::SetPixel(int64_t x, int64_t y, TColor color) {
  if (x < 0 || y < 0 || x >= Width() || y >= Height()) return;
  reinterpret_cast<QRgb*>(image_.scanLine(static_cast<int>(y)))[x] = ToRgb(color);
}

void TCanvas::FillSpan(int64_t x1, int64_t x2, int64_t y, TColor color) {
  if (y < 0 || y >= Height()) return;
  x1 = std::max<int64_t>(x1, 0);
  x2 = std::min<int64_t>(x2, Width());
  if (x1 >= x2) return;
  QRgb* row = reinterpret_cast<QRgb*>(image_.scanLine(static_cast<int>(y)));
  std::fill(row + x1, row + x2, ToRgb(color));
}

void TCanvas::FillRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  const int64_t top = std::max<int64_t>(y1, 0), bottom = std::min<int64_t>(y2, Height());
  for (int64_t y = top; y < bottom; ++y) FillSpan(x1, x2, y, brush_);
}

void TCanvas::Rectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  if (x2 < x1) std::swap(x1, x2);
  if (y2 < y1) std::swap(y1, y2);
  if (x1 == x2 || y1 == y2) return;
  const int64_t top = std::max<int64_t>(y1, 0), bottom = std::min<int64_t>(y2, Height());
  for (int64_t y = top; y < bottom; ++y) {
    if (y == y1 || y == int64_t{y2} - 1) {
      FillSpan(x1, x2, y, pen_);
    } else {
      FillSpan(int64_t{x1} + 1, int64_t{x2} - 1, y, brush_);
      SetPixel(x1, y, pen_);
      SetPixel(int64_t{x2} - 1, y, pen_);
    }
  }
}

void TCanvas::Ellipse(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  if (x2 < x1) std::swap(x1, x2);
  if (y2 < y1) std::swap(y1, y2);
  if (x1 == x2 || y1 == y2) return;
  const double w = static_cast<double>(x2) - x1, h = static_cast<double>(y2) - y1;
  const double sx = static_cast<double>(x1) + x2, sy = static_cast<double>(y1) + y2;
  // A pixel belongs to the ellipse when its centre does.
  auto inside = [&](int64_t px, int64_t py) {
    const double ex = (2.0 * px + 1.0 - sx) / w, ey = (2.0 * py + 1.0 - sy) / h;
    return ex * ex + ey * ey <= 1.0;
  };
  const int64_t left = std::max<int64_t>(x1, 0), right = std::min<int64_t>(x2, Width());
  const int64_t top = std::max<int64_t>(y1, 0), bottom = std::min<int64_t>(y2, Height());
  for (int64_t y = top; y < bottom; ++y)
    for (int64_t x = left; x < right; ++x) {
      if (!inside(x, y)) continue;
      const bool edge =
          !inside(x - 1, y) || !inside(x + 1, y) || !inside(x, y - 1) || !inside(x, y + 1);
      SetPixel(x, y, edge ? pen_ : brush_);
    }
}

void TCanvas::Polygon(std::span<const TPoint> points) {
  if (points.empty()) return;
  int64_t minY = points[0].Y, maxY = points[0].Y;
  for (const TPoint& p : points) {
    minY = std::min<int64_t>(minY, p.Y);
    maxY = std::max<int64_t>(maxY, p.Y);
  }
  // Vertices and pixels share the integer lattice, as in the line walk: a
  // pixel is filled when its point lies inside, the right end of a span and
  // the last row excluded; the outline drawn afterwards closes the edges.
  std::vector<double> crossings;
  for (int64_t y = std::max<int64_t>(minY, 0); y < std::min<int64_t>(maxY, Height()); ++y) {
    crossings.clear();
    for (std::size_t i = 0; i < points.size(); ++i) {
      const TPoint& a = points[i];
      const TPoint& b = points[(i + 1) % points.size()];
      if ((a.Y <= y) == (b.Y <= y)) continue;
      crossings.push_back(a.X + (static_cast<double>(y) - a.Y) * (static_cast<double>(b.X) - a.X) /
                                    (static_cast<double>(b.Y) - a.Y));
    }
    std::sort(crossings.begin(), crossings.end());
    for (std::size_t i = 0; i + 1 < crossings.size(); i += 2)
      FillSpan(static_cast<int64_t>(std::ceil(crossings[i])),
               static_cast<int64_t>(std::ceil(crossings[i + 1])), y, brush_);
  }
  const TPoint saved = pen_pos_;
  MoveTo(points.back().X, points.back().Y);
  for (const TPoint& p : points) LineTo(p.X, p.Y);
  pen_pos_ = saved;
}

void TCanvas::LineTo(int32_t x, int32_t y) {
  const TPoint from = pen_pos_;
  pen_pos_ = {x, y};
  const int64_t dx = int64_t{x} - from.X, dy = int64_t{y} - from.Y;
  if (dx == 0 && dy == 0) return;
  // Walk the longer axis one pixel per step; the shorter coordinate at step k
  // is the exact one rounded half up, which makes the pixels the same in both
  // directions. Only the steps whose long-axis coordinate lies inside the
  // picture are walked.
  const bool alongX = std::abs(dx) >= std::abs(dy);
  const int64_t n = alongX ? std::abs(dx) : std::abs(dy);
  const int64_t sign = (alongX ? dx : dy) > 0 ? 1 : -1;
  const int64_t start = alongX ? from.X : from.Y;
  const int64_t minorStart = alongX ? from.Y : from.X;
  const int64_t minorDelta = alongX ? dy : dx;
  const int64_t extent = alongX ? Width() : Height();
  int64_t kFirst = 0, kLast = n - 1;
  if (sign > 0) {
    kFirst = std::max(kFirst, -start);
    kLast = std::min(kLast, extent - 1 - start);
  } else {
    kFirst = std::max(kFirst, start - (extent - 1));
    kLast = std::min(kLast, start);
  }
  for (int64_t k = kFirst; k <= kLast; ++k) {
    const int64_t major = start + sign * k;
    const int64_t minor =
        minorStart + static_cast<int64_t>(FloorDiv(TWide{2} * k * minorDelta + n, TWide{2} * n));
    if (alongX)
      SetPixel(major, minor, pen_);
    else
      SetPixel(minor, major, pen_);
  }
}

void TCanvas::TextOut(int32_t x, int32_t y, const std::string& text) {
  if (!EnsureGuiApplication() || image_.isNull()) return;
  const QFont font = MakeFont(points_, face_);
  const QFontMetrics metrics(font);
  const QString shown = ShownText(face_, text);
  if (text_background_ == TTextBackground::Opaque) {
    const int64_t bottom = int64_t{y} + metrics.height();
    const int64_t right = int64_t{x} + metrics.horizontalAdvance(shown);
    for (int64_t row = std::max<int64_t>(y, 0); row < std::min<int64_t>(bottom, Height()); ++row)
      FillSpan(x, right, row, brush_);
  }
  QPainter painter(&image_);
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setRenderHint(QPainter::TextAntialiasing, false);
  painter.setFont(font);
  painter.setPen(QColor(font_color_.R, font_color_.G, font_color_.B));
  painter.drawText(QPoint(x, y + metrics.ascent()), shown);
}

int32_t TCanvas::TextWidth(const std::string& text) const {
  if (!EnsureGuiApplication()) return 0;
  return QFontMetrics(MakeFont(points_, face_)).horizontalAdvance(ShownText(face_, text));
}

int32_t TCanvas::TextHeight(const std::string& /*text*/) const {
  if (!EnsureGuiApplication()) return 0;
  return QFontMetrics(MakeFont(points_, face_)).height();
}

void TCanvas::Draw(int32_t x, int32_t y, const TCanvas& source) {
  const int64_t left = std::max<int64_t>(x, 0);
  const int64_t right = std::min<int64_t>(int64_t{x} + source.Width(), Width());
  if (left >= right) return;
  for (int64_t row = 0; row < source.Height(); ++row) {
    const int64_t target = int64_t{y} + row;
    if (target < 0 || target >= Height()) continue;
    const QRgb* from = reinterpret_cast<const QRgb*>(source.image_.constScanLine(int(row)));
    QRgb* to = reinterpret_cast<QRgb*>(image_.scanLine(static_cast<int>(target)));
    std::memcpy(to + left, from + (left - x),
                static_cast<std::size_t>(right - left) * sizeof(QRgb));
  }
}

std::string TCanvas::BmpBytes() const {
  const uint32_t width = static_cast<uint32_t>(Width()), height = static_cast<uint32_t>(Height());
  const uint32_t stride = (width * 3 + 3) / 4 * 4;
  const uint32_t dataSize = stride * height;
  std::string out;
  out.reserve(54 + dataSize);
  out += "BM";
  PutLe32(out, 54 + dataSize);  // file size
  PutLe32(out, 0);              // reserved
  PutLe32(out, 54);             // offset of the pixels
  PutLe32(out, 40);             // size of the info header
  PutLe32(out, width);
  PutLe32(out, height);  // positive: bottom row first
  PutLe16(out, 1);       // planes
  PutLe16(out, 24);      // bits per pixel
  PutLe32(out, 0);       // no compression
  PutLe32(out, dataSize);
  PutLe32(out, 3780);  // 96 dots per inch
  PutLe32(out, 3780);
  PutLe32(out, 0);  // colours used
  PutLe32(out, 0);  // important colours
  for (uint32_t r = height; r-- > 0;) {
    const QRgb* row = reinterpret_cast<const QRgb*>(image_.constScanLine(static_cast<int>(r)));
    for (uint32_t x = 0; x < width; ++x) {
      out.push_back(static_cast<char>(qBlue(row[x])));
      out.push_back(static_cast<char>(qGreen(row[x])));
      out.push_back(static_cast<char>(qRed(row[x])));
    }
    out.append(stride - width * 3, '\0');
  }
  return out;
}

std::string TCanvas::PngBytes() const {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (!image_.save(&buffer, "PNG")) return "";
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

}  // namespace mb
