// Draws the program's icon in a 256-unit square scaled to the requested size.
#include "AppIconPainter.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {

constexpr double DesignSide = 256.0;

const QColor BoardGreen(0x1f, 0x8a, 0x3c);
const QColor BoardDark(0x0f, 0x5c, 0x25);
const QColor Metal(0xc4, 0xc8, 0xcc);
const QColor MetalEdge(0x5a, 0x5e, 0x64);
const QColor Gold(0xe8, 0xb8, 0x3a);
const QColor GoldDark(0x9c, 0x72, 0x12);
const QColor RingYellow(0xff, 0xd8, 0x1a);
const QColor RingEdge(0x6b, 0x4e, 0x00);
const QColor CapRed(0xa8, 0x12, 0x12);

} // namespace

// Where the parts go. The jumper sits in the board's right half inside the ring, the way the program circles a
// setting on its board photograph.
struct AppIconPainter::Geometry {
    QRectF board;
    QRectF tab;
    QPointF jumper;
    double ringRadius;
};

// At 16 px a unit is 1/16 of a pixel: here the edges fall on whole pixels and the ring gets more room, or the
// picture turns into a yellow blot.
const AppIconPainter::Geometry AppIconPainter::Regular{QRectF(30, 56, 214, 124), QRectF(78, 180, 118, 26),
                                                       QPointF(184, 112), 46};
const AppIconPainter::Geometry AppIconPainter::Tiny{QRectF(32, 48, 208, 144), QRectF(80, 192, 144, 32),
                                                    QPointF(184, 120), 56};

QImage AppIconPainter::render(int side)
{
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(side / DesignSide, side / DesignSide);
    AppIconPainter(painter, side).paint();
    return image;
}

AppIconPainter::AppIconPainter(QPainter& painter, int side)
    : painter_(painter),
      side_(side),
      geometry_(tiny() ? Tiny : Regular)
{}

void AppIconPainter::paint()
{
    bracket();
    board();
    if (detailed()) {
        traces();
        chips();
    }
    edgeFingers();
    jumper();
    ring();
}

double AppIconPainter::atLeastPixels(double units, double pixels) const
{
    return std::max(units, pixels * DesignSide / side_);
}

void AppIconPainter::bracket()
{
    if (tiny()) {
        painter_.setPen(Qt::NoPen);
        painter_.setBrush(Metal);
        painter_.drawRect(QRectF(0, 32, 40, 16));
        painter_.drawRect(QRectF(8, 32, 16, 208));
        return;
    }
    QLinearGradient metal(12, 0, 32, 0);
    metal.setColorAt(0, Metal.lighter(125));
    metal.setColorAt(1, Metal.darker(125));
    painter_.setPen(QPen(MetalEdge, atLeastPixels(2, 0.5)));
    painter_.setBrush(metal);
    // The fold at the top is what makes a bare strip read as a slot bracket.
    QPainterPath path;
    path.moveTo(4, 34);
    path.lineTo(36, 34);
    path.lineTo(36, 44);
    path.lineTo(30, 44);
    path.lineTo(30, 222);
    path.lineTo(22, 234);
    path.lineTo(14, 222);
    path.lineTo(14, 44);
    path.lineTo(4, 44);
    path.closeSubpath();
    painter_.drawPath(path);
}

void AppIconPainter::board()
{
    const double edge = atLeastPixels(3, 1);
    // At small sizes the outline goes just inside the edge so that it covers whole pixels.
    const double inset = tiny() ? edge / 2 : 0;
    QPainterPath outline;
    outline.setFillRule(Qt::WindingFill);
    outline.addRoundedRect(geometry_.board.adjusted(inset, inset, -inset, -inset), 8, 8);
    outline.addRoundedRect(geometry_.tab.adjusted(inset, -12, -inset, -inset), 4, 4);
    QLinearGradient glaze(0, geometry_.board.top(), 0, geometry_.tab.bottom());
    glaze.setColorAt(0, BoardGreen.lighter(125));
    glaze.setColorAt(1, BoardGreen);
    painter_.setPen(QPen(BoardDark, edge));
    painter_.setBrush(glaze);
    painter_.drawPath(outline.simplified());
}

void AppIconPainter::edgeFingers()
{
    painter_.setPen(Qt::NoPen);
    if (tiny()) {
        // One pixel of gold, one of board: the only pitch that stays a row of fingers at 16 px.
        painter_.setBrush(Gold);
        for (int i = 0; i < 4; ++i) painter_.drawRect(QRectF(96 + i * 32, 192, 16, 24));
        return;
    }
    const int count = detailed() ? 13 : 7;
    const double pitch = (geometry_.tab.width() - 12) / count;
    const double width = pitch * 0.66;
    for (int i = 0; i < count; ++i) {
        const QRectF finger(fingerCentre(i, count) - width / 2, geometry_.tab.top() + 2, width,
                            geometry_.tab.height() - 6);
        QLinearGradient shine(finger.left(), 0, finger.right(), 0);
        shine.setColorAt(0, Gold.lighter(120));
        shine.setColorAt(1, GoldDark);
        painter_.setBrush(shine);
        painter_.drawRect(finger);
    }
}

double AppIconPainter::fingerCentre(int index, int count) const
{
    const double pitch = (geometry_.tab.width() - 12) / count;
    return geometry_.tab.left() + 6 + (index + 0.5) * pitch;
}

void AppIconPainter::traces()
{
    // From the big chip's lower pins down to the edge fingers, as the bus lines run on a real card.
    painter_.setPen(QPen(BoardGreen.lighter(150), 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter_.setBrush(Qt::NoBrush);
    for (int i = 0; i < 5; ++i) {
        const double pinX = 58 + i * 8;
        QPainterPath trace;
        trace.moveTo(pinX, 150);
        trace.lineTo(pinX, 162);
        trace.lineTo(fingerCentre(i + 2, 13), 176);
        trace.lineTo(fingerCentre(i + 2, 13), 186);
        painter_.drawPath(trace);
    }
    for (int i = 0; i < 3; ++i) {
        const double y = 104 + i * 12;
        painter_.drawLine(QPointF(112, y), QPointF(136, y));
    }
}

void AppIconPainter::chips()
{
    const QRectF bodies[] = {QRectF(52, 90, 56, 56), QRectF(58, 64, 78, 14)};
    for (const QRectF& body : bodies) {
        painter_.setPen(QPen(QColor(0xc8, 0xcc, 0xd0), 3));
        for (double x = body.left() + 6; x < body.right() - 3; x += 8) {
            painter_.drawLine(QPointF(x, body.top() - 4), QPointF(x, body.top()));
            painter_.drawLine(QPointF(x, body.bottom()), QPointF(x, body.bottom() + 4));
        }
        painter_.setPen(Qt::NoPen);
        painter_.setBrush(QColor(0x22, 0x24, 0x26));
        painter_.drawRoundedRect(body, 3, 3);
    }
    painter_.setBrush(QColor(0x4a, 0x4e, 0x52));
    painter_.drawEllipse(QPointF(62, 100), 4, 4);
}

void AppIconPainter::jumper()
{
    const QPointF centre = geometry_.jumper;
    painter_.setPen(Qt::NoPen);
    if (tiny()) {
        painter_.setBrush(Gold);
        painter_.drawRect(QRectF(centre.x() - 8, centre.y() - 40, 16, 16));
        painter_.setBrush(CapRed);
        painter_.drawRect(QRectF(centre.x() - 8, centre.y() - 24, 16, 48));
        return;
    }
    constexpr double pitch = 20;
    painter_.setBrush(QColor(0x1a, 0x1a, 0x1a));
    painter_.drawRect(QRectF(centre.x() - 12, centre.y() - 1.5 * pitch - 2, 24, 3 * pitch + 4));

    // The first pin stays bare; the cap joins the other two, as in the program's jumper drawings.
    constexpr double pin = 9;
    painter_.setBrush(Gold);
    painter_.drawRect(QRectF(centre.x() - pin / 2, centre.y() - pitch - pin / 2, pin, pin));

    const QRectF cap(centre.x() - 15, centre.y() - 9, 30, pitch + 28);
    QLinearGradient plastic(cap.left(), 0, cap.right(), 0);
    plastic.setColorAt(0, CapRed.lighter(150));
    plastic.setColorAt(0.4, CapRed);
    plastic.setColorAt(1, CapRed.darker(160));
    painter_.setPen(QPen(QColor(0x40, 0x00, 0x00), atLeastPixels(2, 0.75)));
    painter_.setBrush(plastic);
    painter_.drawRoundedRect(cap, 4, 4);
}

void AppIconPainter::ring()
{
    // A dark rim under the yellow keeps the ring visible on the green board and on light panels alike; at 16 px it
    // would only muddy the few pixels there are.
    const double width = atLeastPixels(11, 1.5);
    const double radius = geometry_.ringRadius;
    painter_.setBrush(Qt::NoBrush);
    if (!tiny()) {
        painter_.setPen(QPen(RingEdge, width + atLeastPixels(5, 1)));
        painter_.drawEllipse(geometry_.jumper, radius, radius);
    }
    painter_.setPen(QPen(RingYellow, width));
    painter_.drawEllipse(geometry_.jumper, radius, radius);
}
