// Shadow blurring, mottling, light fall-off and grain for the board photograph.
#include "ImageEffects.h"

#include "Rng.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Three box passes approximate a Gaussian closely enough for a shadow.
void boxBlur(std::vector<float>& values, int width, int height, int radius)
{
    // Does its pixel work directly on scanlines. softShadow copies a layer's alpha into floats,
    // blurs it here with three separable box passes (rows, then columns, in each pass) and writes
    // it back as black with that alpha. mottle smooth-enlarges a small grid of random greys.
    // applyLighting and addGrain rewrite each pixel of a 32-bit image in place. A radius below 1
    // leaves the values unchanged.
    if (radius < 1) return;
    // One buffer sized for the longer side serves both rows and columns. Results wait in it
    // because the running sum still reads the unblurred values.
    std::vector<float> line(size_t(std::max(width, height)));
    const float scale = 1.0f / float(2 * radius + 1);
    auto blurLine = [&](int count, auto at) {
        float sum = 0.0f;
        // Builds the window for index 0, with indices outside the line clamped to the edge sample:
        // radius 2 gives 3 * at(0) + at(1) + at(2).
        for (int i = -radius; i <= radius; ++i) sum += at(std::clamp(i, 0, count - 1));
        for (int i = 0; i < count; ++i) {
            line[size_t(i)] = sum * scale;
            // Slides the window one step, adding the sample that enters and dropping the one that
            // leaves, both clamped to the line.
            sum += at(std::min(i + radius + 1, count - 1)) - at(std::max(i - radius, 0));
        }
        for (int i = 0; i < count; ++i) at(i) = line[size_t(i)];
    };
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < height; ++y)
            blurLine(width, [&](int x) -> float& { return values[size_t(y) * size_t(width) + size_t(x)]; });
        for (int x = 0; x < width; ++x)
            blurLine(height, [&](int y) -> float& { return values[size_t(y) * size_t(width) + size_t(x)]; });
    }
}

int clampChannel(double value) { return std::clamp(int(std::lround(value)), 0, 255); }

} // namespace

namespace ImageEffects {

QImage softShadow(const QImage& layer, int radius)
{
    const QImage source = layer.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int width = source.width();
    const int height = source.height();
    std::vector<float> alpha(size_t(width) * size_t(height));
    for (int y = 0; y < height; ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        for (int x = 0; x < width; ++x) alpha[size_t(y) * size_t(width) + size_t(x)] = float(qAlpha(row[x]));
    }
    boxBlur(alpha, width, height, radius);

    QImage shadow(width, height, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < height; ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(shadow.scanLine(y));
        for (int x = 0; x < width; ++x)
            row[x] = qRgba(0, 0, 0, clampChannel(alpha[size_t(y) * size_t(width) + size_t(x)]));
    }
    return shadow;
}

QImage mottle(QSize size, int cellSize, Rng& rng)
{
    // Two spare cells leave room to crop half a cell off each side: a 600-wide image with 30-unit
    // cells uses 22 columns, scaled to 660 pixels and cut from x = 15.
    const int columns = size.width() / cellSize + 2;
    const int rows = size.height() / cellSize + 2;
    QImage cells(columns, rows, QImage::Format_RGB32);
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < columns; ++x) {
            const int grey = clampChannel(128.0 + rng.gauss() * 40.0);
            cells.setPixel(x, y, qRgb(grey, grey, grey));
        }
    return cells.scaled(columns * cellSize, rows * cellSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .copy(QRect(QPoint(cellSize / 2, cellSize / 2), size));
}

void applyLighting(QImage& photo)
{
    const double lightX = 0.18 * photo.width();
    const double lightY = -0.1 * photo.height();
    const double reach = std::hypot(double(photo.width()), double(photo.height()));
    for (int y = 0; y < photo.height(); ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(photo.scanLine(y));
        for (int x = 0; x < photo.width(); ++x) {
            const double d = std::hypot(x - lightX, y - lightY) / reach;
            // The light sits above the top edge, 18% of the way across. Gain falls from 1.07 at
            // the light to 0.91 at one diagonal's distance, and red is raised and blue lowered
            // slightly to warm the picture.
            const double gain = 1.07 - 0.16 * std::pow(std::clamp(d, 0.0, 1.0), 1.3);
            row[x] = qRgb(clampChannel(qRed(row[x]) * gain * 1.012), clampChannel(qGreen(row[x]) * gain),
                          clampChannel(qBlue(row[x]) * gain * 0.985));
        }
    }
}

void addGrain(QImage& photo, Rng& rng, double strength)
{
    for (int y = 0; y < photo.height(); ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(photo.scanLine(y));
        for (int x = 0; x < photo.width(); ++x) {
            // Each pixel gets one shared brightness offset, plus a smaller warm offset added to
            // red and taken from blue.
            const double luma = rng.gauss() * strength;
            const double warm = rng.gauss() * strength * 0.3;
            row[x] = qRgb(clampChannel(qRed(row[x]) + luma + warm), clampChannel(qGreen(row[x]) + luma),
                          clampChannel(qBlue(row[x]) + luma - warm));
        }
    }
}

} // namespace ImageEffects
