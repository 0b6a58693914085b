// The board photograph: drawn three times larger than it is stored and reduced at the end, which softens every
// edge the way a camera lens does; then lit unevenly and given grain.
#include "BoardPhoto.h"

#include "BoardLayout.h"
#include "CircleSpots.h"
#include "ImageEffects.h"
#include "PartPainter.h"
#include "Rng.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace {

// Paints the board picture in photograph units on a canvas Oversampling times denser than the
// requested output, then shrinks it with smooth filtering. render() paints in a fixed order:
// background, the board's drop shadow from a black silhouette of the outline, the board surface
// clipped to that outline, then low part bodies and tall part bodies. Each part layer's blurred
// shadow goes onto the canvas before the layer itself is drawn over it. One Rng passes from call
// to call, so the background mottle, board mottle and grain draw from a single sequence that
// depends on this order.
constexpr int Oversampling = 3;
// All painting coordinates lie in this 600 x 237 space; a canvas is this size times Oversampling
// times the density, so density 2 gives 600*6 by 237*6 = 3600 x 1422 pixels.
const QSize PhotoSize(int(CircleSpots::PhotoWidth), int(CircleSpots::PhotoHeight));

struct ShadowStyle {
    QPointF offset; // photograph units
    double blur; // photograph units
    double opacity;
};

// Canvas pixels per photograph unit: the oversampling times the density of the picture made.
int pixelsPerUnit(int density) { return Oversampling * density; }

// Every painter that draws in photograph units goes through this. After the scale, one unit covers
// pixelsPerUnit(density) canvas pixels (3 at density 1), so the same coordinates serve any
// density.
void prepare(QPainter& painter, int density)
{
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
    painter.scale(pixelsPerUnit(density), pixelsPerUnit(density));
}

QImage emptyCanvas(int density)
{
    QImage image(PhotoSize * pixelsPerUnit(density), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// The card's edge, traced clockwise from the top-left corner: square left corners, 1.5-unit
// rounded right corners, then the connector tab, which steps down to EdgeBottom with 1.2-unit
// chamfers and has the key notch cut up into it.
QPainterPath boardOutline()
{
    using namespace Board;
    const double keyLeft = FingerLeft + FingerPitch * KeyFirst + 0.3;
    const double keyRight = FingerLeft + FingerPitch * (KeyFirst + KeyPositions) - 0.3;
    const double tabLeft = FingerLeft - 1.5;
    const double tabRight = FingerLeft + FingerPitch * FingerPositions + 1.5;
    const double keyTop = Bottom + 6.0;

    QPainterPath path;
    path.moveTo(Left, Top);
    path.lineTo(Right - 1.5, Top);
    path.quadTo(Right, Top, Right, Top + 1.5);
    path.lineTo(Right, Bottom - 1.5);
    path.quadTo(Right, Bottom, Right - 1.5, Bottom);
    path.lineTo(tabRight, Bottom);
    path.lineTo(tabRight, EdgeBottom - 1.2);
    path.lineTo(tabRight - 1.2, EdgeBottom);
    path.lineTo(keyRight, EdgeBottom);
    path.lineTo(keyRight, keyTop + (keyRight - keyLeft) / 2);
    // Qt puts 0 degrees at the right and sweeps anticlockwise on screen, so 0 to 180 passes over
    // the top and rounds the notch's end, which lies 6 units below Bottom.
    path.arcTo(QRectF(keyLeft, keyTop, keyRight - keyLeft, keyRight - keyLeft), 0.0, 180.0);
    path.lineTo(keyLeft, EdgeBottom);
    path.lineTo(tabLeft + 1.2, EdgeBottom);
    path.lineTo(tabLeft, EdgeBottom - 1.2);
    path.lineTo(tabLeft, Bottom);
    path.lineTo(Left, Bottom);
    path.closeSubpath();
    return path;
}

// Blurs the layer's alpha into a black shadow and draws it at the style's offset and opacity; the
// caller draws the layer afterwards so it lands on top. The radius is half the blur in canvas
// pixels: blur 5 at density 1 gives int(5 * 3 / 2) = 7, and it is never below 1.
void castShadow(QImage& canvas, const QImage& layer, const ShadowStyle& style, int density)
{
    const int scale = pixelsPerUnit(density);
    const QImage shadow = ImageEffects::softShadow(layer, std::max(1, int(style.blur * scale / 2.0)));
    QPainter painter(&canvas);
    painter.setOpacity(style.opacity);
    painter.drawImage(style.offset * scale, shadow);
}

void paintBackground(QImage& canvas, Rng& rng, int density)
{
    QPainter painter(&canvas);
    prepare(painter, density);
    QLinearGradient sheet(QPointF(0, 0), QPointF(PhotoSize.width(), PhotoSize.height()));
    sheet.setColorAt(0.0, QColor(214, 213, 208));
    sheet.setColorAt(1.0, QColor(176, 175, 171));
    painter.fillRect(QRectF(QPointF(0, 0), QSizeF(PhotoSize)), sheet);
    painter.setOpacity(0.10);
    painter.setCompositionMode(QPainter::CompositionMode_Overlay);
    painter.drawImage(QRectF(QPointF(0, 0), QSizeF(PhotoSize)), ImageEffects::mottle(PhotoSize, 30, rng));
}

// Each trace is stroked three times in this order: a wider dark translucent copy shifted down and
// right as its shadow, the green copper line, and a thin pale line shifted up and left as the
// highlight on top.
void paintTraces(QPainter& painter, const std::vector<QPolygonF>& traces, double width)
{
    auto stroke = [&](const QColor& colour, double w, QPointF shift) {
        QPen pen(colour, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        for (const QPolygonF& path : traces) painter.drawPolyline(path.translated(shift));
    };
    stroke(QColor(10, 58, 30, 110), width + 0.3, QPointF(0.18, 0.22));
    stroke(QColor(54, 152, 84), width, QPointF(0, 0));
    stroke(QColor(110, 200, 130, 70), width * 0.3, QPointF(-0.12, -0.14));
}

void paintVias(QPainter& painter, const std::vector<QPointF>& vias)
{
    painter.setPen(Qt::NoPen);
    for (const QPointF& at : vias) {
        QRadialGradient ring(at - QPointF(0.25, 0.25), 1.1);
        ring.setColorAt(0.0, QColor(226, 228, 220));
        ring.setColorAt(1.0, QColor(140, 144, 134));
        painter.setBrush(ring);
        painter.drawEllipse(at, 0.78, 0.78);
        painter.setBrush(QColor(18, 30, 20));
        painter.drawEllipse(at, 0.34, 0.34);
    }
}

void paintFingers(QPainter& painter)
{
    using namespace Board;
    const double height = EdgeBottom - FingerTop - 0.1;
    for (int position = 0; position < FingerPositions; ++position) {
        if (isKey(position)) continue;
        const double x = FingerLeft + FingerPitch * position + 0.45;
        const QRectF finger(x, FingerTop, FingerPitch - 0.9, height);
        QLinearGradient gold(finger.topLeft(), finger.bottomLeft());
        gold.setColorAt(0.0, QColor(176, 134, 48));
        gold.setColorAt(0.28, QColor(255, 236, 162));
        gold.setColorAt(0.45, QColor(232, 190, 92));
        gold.setColorAt(0.8, QColor(196, 152, 60));
        gold.setColorAt(1.0, QColor(150, 112, 40));
        painter.setPen(QPen(QColor(120, 88, 30), 0.15));
        painter.setBrush(gold);
        painter.drawRoundedRect(finger, 0.5, 0.5);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(255, 250, 225, 120));
        painter.drawRect(QRectF(x + 0.25, FingerTop + 1.0, 0.35, height - 3.0));
    }
}

// The painter stays clipped to the outline throughout, so nothing here spills off the card. The
// order sets what covers what: mask, tab band and mottle, power then signal traces, vias,
// footprints and references, silkscreen text and frames, gold fingers, sheen, and last the edge
// stroke.
void paintBoard(QImage& canvas, const QPainterPath& outline, const BoardLayout& layout, Rng& rng, int density)
{
    QPainter painter(&canvas);
    prepare(painter, density);
    painter.setClipPath(outline);

    QLinearGradient mask(QPointF(0, 0), QPointF(PhotoSize.width(), PhotoSize.height()));
    mask.setColorAt(0.0, QColor(32, 120, 64));
    mask.setColorAt(1.0, QColor(20, 90, 48));
    painter.fillPath(outline, mask);
    painter.fillRect(QRectF(0, Board::Bottom + 0.6, PhotoSize.width(), 30.0), QColor(54, 88, 50));
    painter.save();
    painter.setOpacity(0.16);
    painter.setCompositionMode(QPainter::CompositionMode_Overlay);
    painter.drawImage(QRectF(QPointF(0, 0), QSizeF(PhotoSize)), ImageEffects::mottle(PhotoSize, 12, rng));
    painter.restore();

    paintTraces(painter, layout.powerTraces, 1.7);
    paintTraces(painter, layout.signalTraces, 0.78);
    paintVias(painter, layout.vias);

    PartPainter parts(painter);
    for (const Part& part : layout.parts) parts.paintFootprint(part);
    for (const Lettering& lettering : layout.silkscreen)
        drawLettering(painter, lettering, PartPainter::silkscreenColour());
    painter.setPen(QPen(PartPainter::silkscreenColour(), 0.6));
    painter.setBrush(Qt::NoBrush);
    for (const QRectF& frame : layout.silkscreenFrames) painter.drawRoundedRect(frame, 2.0, 2.0);

    paintFingers(painter);

    // The glossy mask catches the lamp as one broad, soft reflection.
    QRadialGradient sheen(QPointF(170.0, 40.0), 260.0);
    sheen.setColorAt(0.0, QColor(255, 255, 240, 30));
    sheen.setColorAt(1.0, QColor(255, 255, 240, 0));
    painter.fillPath(outline, sheen);

    // The stroke is centred on the outline, but the clip is still set, so only its inner 0.45
    // shows, as a lighter rim just inside the edge.
    painter.setPen(QPen(QColor(176, 180, 126, 210), 0.9));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(outline);
}

void paintPartLayer(QImage& canvas, const BoardLayout& layout, bool tall, const ShadowStyle& shadow, int density)
{
    QImage layer = emptyCanvas(density);
    {
        // This painter lives in its own block so that it has finished with the layer before
        // castShadow reads it.
        QPainter painter(&layer);
        prepare(painter, density);
        PartPainter parts(painter);
        for (const Part& part : layout.parts)
            if (PartPainter::standsTall(part.kind) == tall) parts.paintBody(part);
    }
    castShadow(canvas, layer, shadow, density);
    QPainter painter(&canvas);
    painter.drawImage(0, 0, layer);
}

} // namespace

QImage BoardPhoto::render() const
{
    Rng rng(0xB0A2D9050ull);
    const BoardLayout layout = buildBoardLayout();
    QImage canvas = emptyCanvas(density_);
    paintBackground(canvas, rng, density_);

    const QPainterPath outline = boardOutline();
    QImage silhouette = emptyCanvas(density_);
    {
        QPainter painter(&silhouette);
        prepare(painter, density_);
        painter.fillPath(outline, Qt::black);
    }
    castShadow(canvas, silhouette, {QPointF(3.0, 4.0), 5.0, 0.55}, density_);
    paintBoard(canvas, outline, layout, rng, density_);
    // Low parts go first and tall parts second, with a longer, softer shadow, so shadows of tall
    // parts fall across low parts and not the other way round.
    paintPartLayer(canvas, layout, false, {QPointF(0.6, 0.8), 0.9, 0.55}, density_);
    paintPartLayer(canvas, layout, true, {QPointF(1.5, 2.0), 1.6, 0.6}, density_);

    // Reducing by Oversampling with smooth filtering averages the canvas down to PhotoSize times
    // the density and softens every edge. The RGB32 conversion drops alpha and gives the 32-bit
    // pixels that applyLighting and addGrain rewrite in place.
    QImage photo = canvas.scaled(PhotoSize * density_, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                       .convertToFormat(QImage::Format_RGB32);
    ImageEffects::applyLighting(photo);
    ImageEffects::addGrain(photo, rng, 2.0);
    return photo.convertToFormat(QImage::Format_RGB888);
}
