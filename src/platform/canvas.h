#pragma once
// An in-memory RGB picture with a drawing surface of the old raster kind:
// every primitive hits whole pixels (no antialiasing), rectangles and
// ellipses exclude their right and bottom bound, and a line excludes its end
// pixel, so a chart drawn from integer coordinates lands exactly where its
// arithmetic says. Text goes through Qt and needs a QGuiApplication (see
// EnsureGuiApplication); everything else works without one.

#include <QImage>
#include <cstdint>
#include <span>
#include <string>

#include "platform/color.h"

namespace mb {

struct TPoint {
  int32_t X = 0, Y = 0;
  friend bool operator==(const TPoint&, const TPoint&) = default;
};

// Left and top inclusive, right and bottom exclusive.
struct TRect {
  int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
  friend bool operator==(const TRect&, const TRect&) = default;
};

// The faces the pictures use: a plain sans-serif face for labels, its
// condensed cut where labels must fit a narrow margin, and a symbol face in
// which Latin letters show as the Greek letters on the same keys ("S" as a
// capital sigma), the way classic symbol fonts map them.
enum class TFontFace { Sans, Symbol, Condensed };

// Whether text is drawn on a box of the brush colour or straight onto the picture.
enum class TTextBackground { Opaque, Transparent };

class TCanvas {
 public:
  TCanvas() = default;
  // A white picture; black pen, white brush, opaque text, black 8-point sans.
  TCanvas(int32_t width, int32_t height);

  int32_t Width() const { return image_.width(); }
  int32_t Height() const { return image_.height(); }
  // Replaces the picture with a white one of the given size; the drawing state stays.
  void Reset(int32_t width, int32_t height);

  const QImage& Image() const { return image_; }
  TColor Pixel(int32_t x, int32_t y) const;  // white outside the picture

  TColor PenColor() const { return pen_; }
  void SetPenColor(TColor color) { pen_ = color; }
  TColor BrushColor() const { return brush_; }
  void SetBrushColor(TColor color) { brush_ = color; }
  TPoint PenPos() const { return pen_pos_; }

  TFontFace FontFace() const { return face_; }
  void SetFontFace(TFontFace face) { face_ = face; }
  int32_t FontSize() const { return points_; }  // points at 96 dots per inch
  void SetFontSize(int32_t points) { points_ = points; }
  TColor FontColor() const { return font_color_; }
  void SetFontColor(TColor color) { font_color_ = color; }
  TTextBackground TextBackground() const { return text_background_; }
  void SetTextBackground(TTextBackground background) { text_background_ = background; }

  // Fills (x1, y1)-(x2, y2) with the brush; nothing when the rectangle is empty.
  void FillRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
  void FillRect(const TRect& r) { FillRect(r.Left, r.Top, r.Right, r.Bottom); }
  // The border pixels of (x1, y1)-(x2, y2) (columns x1 and x2 - 1, rows y1 and
  // y2 - 1) in the pen colour, the inside in the brush colour. Corners given
  // in the wrong order are swapped.
  void Rectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
  void Rectangle(const TRect& r) { Rectangle(r.Left, r.Top, r.Right, r.Bottom); }
  // The ellipse inscribed in (x1, y1)-(x2, y2): its edge pixels in the pen
  // colour, the inside in the brush colour.
  void Ellipse(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
  // The closed polygon: the inside (even-odd rule) in the brush colour, then
  // every edge in the pen colour; the pen position stays where it was.
  void Polygon(std::span<const TPoint> points);

  void MoveTo(int32_t x, int32_t y) { pen_pos_ = {x, y}; }
  // A line in the pen colour from the pen position to (x, y), without the
  // pixel at (x, y); the pen position becomes (x, y). Any coordinates are
  // allowed: only the part inside the picture is walked.
  void LineTo(int32_t x, int32_t y);

  // Writes UTF-8 text with its top-left corner at (x, y) in the font colour;
  // with an opaque background its box of TextWidth by TextHeight is filled
  // with the brush colour first.
  void TextOut(int32_t x, int32_t y, const std::string& text);
  int32_t TextWidth(const std::string& text) const;
  // The height of a line of the current font (ascent plus descent).
  int32_t TextHeight(const std::string& text) const;

  // Copies the whole of source with its top-left corner at (x, y), clipped.
  void Draw(int32_t x, int32_t y, const TCanvas& source);

  // The picture as an uncompressed 24-bit BMP file, bottom-up rows.
  std::string BmpBytes() const;
  // The picture as a PNG file.
  std::string PngBytes() const;

 private:
  void SetPixel(int64_t x, int64_t y, TColor color);
  void FillSpan(int64_t x1, int64_t x2, int64_t y, TColor color);

  QImage image_;
  TColor pen_{0, 0, 0};
  TColor brush_{255, 255, 255};
  TPoint pen_pos_;
  TFontFace face_ = TFontFace::Sans;
  int32_t points_ = 8;
  TColor font_color_{0, 0, 0};
  TTextBackground text_background_ = TTextBackground::Opaque;
};

// Makes sure a QGuiApplication exists, creating one on the offscreen platform
// (kept until the process ends) when the process has no application object
// yet. Returns false when another, non-GUI application object is in the way;
// text is then neither drawn nor measured.
bool EnsureGuiApplication();

// Pixels of a font size in points at 96 dots per inch, rounded like the
// classic MulDiv(points, 96, 72): 8 points give 11 pixels, 16 give 21.
int32_t FontPixels(int32_t points);

}  // namespace mb
