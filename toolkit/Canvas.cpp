// Pixel coverage, outline and block transfer of tk::Canvas.
#include "toolkit/Canvas.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace tk {
namespace {

// System colours are resolved through toQColor, and so through the application palette, before
// being packed into a QRgb.
QRgb toRgb(TColor color) { return toQColor(color).rgb(); }

// Only the three channels are repacked into 0x00BBGGRR; the alpha of the QRgb is dropped.
TColor fromRgb(QRgb rgb) { return tk::rgb(qRed(rgb), qGreen(rgb), qBlue(rgb)); }

void normalise(int& left, int& top, int& right, int& bottom)
{
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
}

// Whether a pixel's centre lies inside the shape; anything outside the bounding box is not covered.
class Coverage {
public:
    // The inner edges are the centres of the corner ellipses; for left 0, right 10 and radiusX 3
    // they fall at 3 and 7.
    Coverage(int left, int top, int right, int bottom, double radiusX, double radiusY)
        : left_(left),
          top_(top),
          right_(right),
          bottom_(bottom),
          radiusX_(radiusX),
          radiusY_(radiusY),
          innerLeft_(left + radiusX),
          innerTop_(top + radiusY),
          innerRight_(right - radiusX),
          innerBottom_(bottom - radiusY)
    {}

    bool covered(int x, int y) const
    {
        // Right and bottom are exclusive, matching the [left, right) x [top, bottom) rule.
        if (x < left_ || x >= right_ || y < top_ || y >= bottom_) return false;
        // Between the corner ellipses' centres a pixel lies in a straight part of the edge.
        const double cx = x + 0.5, cy = y + 0.5;
        // dx is how far the pixel centre lies outside the inner rectangle horizontally. For an
        // ellipse over 0..10 with radii 5, pixel (0, 4) gives dx 4.5 and dy 0.5.
        const double dx = std::max({0.0, innerLeft_ - cx, cx - innerRight_});
        const double dy = std::max({0.0, innerTop_ - cy, cy - innerBottom_});
        if (dx == 0.0 && dy == 0.0) return true;
        // In the example above, ex is 0.9 and ey is 0.1, so 0.81 + 0.01 ≤ 1 and the pixel is
        // covered.
        const double ex = radiusX_ > 0 ? dx / radiusX_ : 0.0;
        const double ey = radiusY_ > 0 ? dy / radiusY_ : 0.0;
        return ex * ex + ey * ey <= 1.0;
    }

    bool onOutline(int x, int y) const
    {
        // Neighbours are tested against the shape, not the image, so clipping at the image edge
        // never creates an outline there.
        return !covered(x - 1, y) || !covered(x + 1, y) || !covered(x, y - 1) || !covered(x, y + 1);
    }

private:
    int left_, top_, right_, bottom_;
    double radiusX_, radiusY_;
    double innerLeft_, innerTop_, innerRight_, innerBottom_;
};

} // namespace

Canvas::Canvas(QImage* image) : image_(image) {}

void Canvas::ensureFormat()
{
    // Drawing writes scanlines as QRgb arrays, which needs Format_RGB32; a null image is left
    // alone.
    if (!image_->isNull() && image_->format() != QImage::Format_RGB32)
        *image_ = image_->convertToFormat(QImage::Format_RGB32);
}

void Canvas::rectangle(int left, int top, int right, int bottom)
{
    normalise(left, top, right, bottom);
    fillShape(left, top, right, bottom, 0.0, 0.0);
}

void Canvas::roundRect(int left, int top, int right, int bottom, int ellipseW, int ellipseH)
{
    normalise(left, top, right, bottom);
    // A corner can't be wider or higher than the rectangle itself.
    const int w = std::clamp(ellipseW, 0, right - left);
    const int h = std::clamp(ellipseH, 0, bottom - top);
    // A zero size in either axis gives square corners.
    if (w == 0 || h == 0)
        fillShape(left, top, right, bottom, 0.0, 0.0);
    else
        fillShape(left, top, right, bottom, w / 2.0, h / 2.0);
}

void Canvas::ellipse(int left, int top, int right, int bottom)
{
    normalise(left, top, right, bottom);
    fillShape(left, top, right, bottom, (right - left) / 2.0, (bottom - top) / 2.0);
}

void Canvas::fillShape(int left, int top, int right, int bottom, double radiusX, double radiusY)
{
    ensureFormat();
    // QRect takes a width and height here, so a degenerate shape is empty after clipping and
    // nothing is drawn.
    const QRect box = QRect(left, top, right - left, bottom - top).intersected(image_->rect());
    if (box.isEmpty()) return;
    const bool fill = brush_.style == BrushStyle::Solid;
    const bool outline = pen_.style == PenStyle::Solid;
    if (!fill && !outline) return;

    const Coverage shape(left, top, right, bottom, radiusX, radiusY);
    const QRgb brushRgb = toRgb(brush_.color), penRgb = toRgb(pen_.color);
    // QRect's bottom() and right() are inclusive, hence the <= comparisons.
    for (int y = box.top(); y <= box.bottom(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image_->scanLine(y));
        for (int x = box.left(); x <= box.right(); ++x) {
            if (!shape.covered(x, y)) continue;
            // The pen takes precedence on outline pixels; with a clear pen, the brush paints those
            // pixels too.
            if (outline && shape.onOutline(x, y))
                line[x] = penRgb;
            else if (fill)
                line[x] = brushRgb;
        }
    }
}

TColor Canvas::pixel(int x, int y) const
{
    if (!image_->valid(x, y)) return kNoPixel;
    return fromRgb(image_->pixel(x, y));
}

void Canvas::setPixel(int x, int y, TColor color)
{
    // The bounds check runs before ensureFormat, so a point outside the image never triggers a
    // conversion.
    if (!image_->valid(x, y)) return;
    ensureFormat();
    image_->setPixel(x, y, toRgb(color));
}

void Canvas::copyFrom(const QImage& source, const QRect& sourceRect, const QPoint& destTopLeft)
{
    ensureFormat();
    QRect from = sourceRect.intersected(source.rect());
    // Clipping runs both ways. With sourceRect (0,0,10,10) at (-3,0), the shift is (-3,0), so `to`
    // covers x 0..6 and `from` becomes x 3..9.
    const QPoint shift = destTopLeft - sourceRect.topLeft();
    const QRect to = from.translated(shift).intersected(image_->rect());
    if (to.isEmpty()) return;
    from = to.translated(-shift);
    const QImage block =
        source.format() == QImage::Format_RGB32 ? source : source.convertToFormat(QImage::Format_RGB32);
    const std::size_t bytes = std::size_t(to.width()) * sizeof(QRgb);
    for (int row = 0; row < to.height(); ++row) {
        const auto* in = reinterpret_cast<const QRgb*>(block.constScanLine(from.top() + row)) + from.left();
        auto* out = reinterpret_cast<QRgb*>(image_->scanLine(to.top() + row)) + to.left();
        // Each row moves width × 4 bytes, and memmove tolerates overlapping ranges within a row.
        std::memmove(out, in, bytes);
    }
}

} // namespace tk
