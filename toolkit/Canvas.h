// A pixel-exact 2-D canvas over a 32-bit off-screen image, with the edge rules of a classic toolkit canvas.
//
// Shapes are given as left, top, right, bottom. The right and bottom edges are excluded: a shape covers
// exactly the pixels whose centres (x + 0.5, y + 0.5) lie inside the continuous shape over
// [left, right) x [top, bottom), a centre on an ellipse's curve counting as inside. Reversed edges are
// put in order first. Ellipse is the ellipse inscribed in its rectangle; RoundRect is the rectangle with
// each corner replaced by a quarter of an ellipse ellipseW wide and ellipseH high.
//
// Filling and outline: a solid brush paints every covered pixel; then a solid pen paints the outline, the
// covered pixels that have a 4-neighbour (left, right, above, below) not covered. The outline is always
// one pixel wide. A clear pen leaves the outline to the brush; a clear brush leaves the interior as it was.
// Everything is clipped to the image; pixels beyond the image still count when the outline is worked out.
#pragma once

#include "toolkit/Color.h"

#include <QImage>
#include <QPoint>
#include <QRect>

namespace tk {

enum class PenStyle { Solid, Clear };
enum class BrushStyle { Solid, Clear };

struct Pen {
    TColor color = clBlack;
    PenStyle style = PenStyle::Solid;
};

struct Brush {
    TColor color = clWhite;
    BrushStyle style = BrushStyle::Solid;
};

// What pixel() answers for a point outside the image.
constexpr TColor kNoPixel = 0xFFFFFFFF;

class Canvas {
public:
    // The canvas draws on *image, which must outlive it; the image may be replaced or resized meanwhile.
    // Images of another format are converted to Format_RGB32 before the first drawing.
    explicit Canvas(QImage* image);

    Pen& pen() { return pen_; }
    const Pen& pen() const { return pen_; }
    void setPen(const Pen& pen) { pen_ = pen; }
    Brush& brush() { return brush_; }
    const Brush& brush() const { return brush_; }
    void setBrush(const Brush& brush) { brush_ = brush; }

    void rectangle(int left, int top, int right, int bottom);
    void roundRect(int left, int top, int right, int bottom, int ellipseW, int ellipseH);
    void ellipse(int left, int top, int right, int bottom);

    // The colour at (x, y) as 0x00BBGGRR, or kNoPixel outside the image.
    TColor pixel(int x, int y) const;
    void setPixel(int x, int y, TColor color);

    // Block transfer: sourceRect of source lands with its top-left corner at destTopLeft, clipped to both images.
    void copyFrom(const QImage& source, const QRect& sourceRect, const QPoint& destTopLeft);
    void copyFrom(const QImage& source) { copyFrom(source, source.rect(), QPoint(0, 0)); }

private:
    // The shape common to all three figures, edges in order: a rectangle whose corners are cut by an
    // ellipse of semi-axes radiusX, radiusY (zero radii leave square corners).
    void fillShape(int left, int top, int right, int bottom, double radiusX, double radiusY);
    void ensureFormat();

    QImage* image_;
    Pen pen_;
    Brush brush_;
};

} // namespace tk
