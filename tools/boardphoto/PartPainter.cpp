// Component drawing for the board photograph: packages, headers, passives and the bracket, lit from the upper left.
#include "PartPainter.h"

#include "Lettering.h"
#include "Rng.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>
#include <functional>

namespace {

// Draws each Part in photograph units on a borrowed painter, in two separate passes.
// paintFootprint puts pads, silkscreen outlines and the reference designator on the board surface;
// paintBody draws the component itself, so a caller can paint bodies on a layer of their own and
// shadow it. Both dispatch on PartKind inside a save and restore, so pen, brush and transform
// changes made by the helpers stay within one part. Long packages are drawn along x and turned by
// inLocalFrame when vertical. The colours below are shared by pads, leads and header pins.
const QColor Tin(196, 198, 194);
const QColor TinShade(138, 140, 136);
const QColor Gold(214, 172, 72);
const QColor GoldLight(255, 232, 150);
const QColor LaserMark(176, 176, 178, 175);

// A package's pins, spread evenly over `length` starting at `start`.
double pinPosition(double start, double length, int count, int index)
{
    // Each pin sits in the middle of an equal slot: for length 20 and 8 pins the pitch is 2.5, pin
    // 0 lands at start + 1.25 and pin 7 at start + 18.75. The count must not be zero.
    const double pitch = length / count;
    return start + pitch * (index + 0.5);
}

// Light tint at `from`, plain tin from 55% on, shade at `to`; callers choose which end gleams by
// the order of the two points.
QLinearGradient tinGradient(QPointF from, QPointF to)
{
    QLinearGradient gradient(from, to);
    gradient.setColorAt(0.0, Tin.lighter(108));
    gradient.setColorAt(0.55, Tin);
    gradient.setColorAt(1.0, TinShade);
    return gradient;
}

// Packages are drawn lying along x; a vertical part is drawn in a frame turned a quarter turn.
void inLocalFrame(QPainter& painter, const Part& part, const std::function<void(const QRectF&)>& draw)
{
    painter.save();
    QRectF local = part.body;
    // A vertical part is drawn about its centre in a frame turned 90 degrees clockwise, with width
    // and height swapped. A 10 x 30 body centred at (50, 60) becomes the local rect (-15, -5, 30,
    // 10), long along x. Other parts get their body as it is.
    if (part.vertical) {
        const QPointF centre = part.body.center();
        painter.translate(centre);
        painter.rotate(90.0);
        local = QRectF(-part.body.height() / 2.0, -part.body.width() / 2.0, part.body.height(), part.body.width());
    }
    draw(local);
    // Restoring here brings back the board frame, so anything drawn after this call, such as
    // marking, is placed in board coordinates.
    painter.restore();
}

} // namespace

// Holds a reference to the painter, which must outlive this object.
PartPainter::PartPainter(QPainter& target) : painter(target) {}

QColor PartPainter::silkscreenColour() { return QColor(234, 236, 224, 236); }

// Kinds listed here go into the second, tall layer, whose shadow is longer and softer; all other
// kinds, the sticker included, count as low.
bool PartPainter::standsTall(PartKind kind)
{
    switch (kind) {
    case PartKind::BoxHeader:
    case PartKind::Jumper:
    case PartKind::ResistorPack:
    case PartKind::Crystal:
    case PartKind::Electrolytic:
    case PartKind::Bracket:
    case PartKind::BracketAngle: return true;
    default: return false;
    }
}

// Sets a round-jointed silkscreen pen and clears the brush, so the outlines drawn next are not
// filled.
void PartPainter::silkscreenPen(double width)
{
    QPen pen(silkscreenColour(), width);
    pen.setJoinStyle(Qt::RoundJoin);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
}

void PartPainter::paintFootprint(const Part& part)
{
    painter.save();
    switch (part.kind) {
    case PartKind::Dip: dipFootprint(part); break;
    case PartKind::Soic: soicFootprint(part); break;
    case PartKind::Qfp:
    case PartKind::Plcc: quadFootprint(part); break;
    case PartKind::BoxHeader:
    case PartKind::Jumper: headerFootprint(part); break;
    case PartKind::ResistorPack: packFootprint(part); break;
    case PartKind::Crystal: crystalFootprint(part); break;
    case PartKind::Electrolytic: electrolyticFootprint(part); break;
    case PartKind::ChipCapacitor:
    case PartKind::ChipResistor: chipFootprint(part); break;
    case PartKind::AxialResistor: axialFootprint(part); break;
    // The sticker and both bracket kinds have no pads or outline, but still get a designator when
    // one is set.
    default: break;
    }
    // The designator is drawn at size 4.1, rotated by referenceAngle, in board coordinates,
    // because every helper above has restored its own frame by this point.
    if (!part.reference.isEmpty())
        drawLettering(painter, {part.reference, part.referenceAt, 4.1, Qt::AlignHCenter, false, part.referenceAngle},
                      silkscreenColour());
    painter.restore();
}

// Every PartKind has a case here. The save and restore undo whatever pen, brush or transform the
// helper leaves behind.
void PartPainter::paintBody(const Part& part)
{
    painter.save();
    switch (part.kind) {
    case PartKind::Dip: dip(part); break;
    case PartKind::Soic: soic(part); break;
    case PartKind::Qfp: qfp(part); break;
    case PartKind::Plcc: plcc(part); break;
    case PartKind::BoxHeader: boxHeader(part); break;
    case PartKind::Jumper: jumper(part); break;
    case PartKind::ResistorPack: resistorPack(part); break;
    case PartKind::Crystal: crystal(part); break;
    case PartKind::Electrolytic: electrolytic(part); break;
    case PartKind::ChipCapacitor:
    case PartKind::ChipResistor: chipPart(part); break;
    case PartKind::AxialResistor: axialResistor(part); break;
    case PartKind::Sticker: sticker(part); break;
    case PartKind::Bracket: bracket(part); break;
    case PartKind::BracketAngle: bracketAngle(part); break;
    }
    painter.restore();
}

// ---- footprints -------------------------------------------------------------------------------

void PartPainter::dipFootprint(const Part& part)
{
    inLocalFrame(painter, part, [&](const QRectF& body) {
        painter.setPen(Qt::NoPen);
        // Two rows of oval pads sit 1.7 outside the long edges. Each pad's half-width is 40% of
        // the pitch, so a 17.5-unit body with 7 pins has pitch 2.5 and rx 1.0, leaving 0.5 between
        // pads.
        for (int i = 0; i < part.pins; ++i) {
            const double x = pinPosition(body.left(), body.width(), part.pins, i);
            const double rx = body.width() / part.pins * 0.4;
            for (double y : {body.top() - 1.7, body.bottom() + 1.7}) {
                QRadialGradient pad(QPointF(x - 0.3, y - 0.3), 1.4);
                pad.setColorAt(0.0, Tin.lighter(112));
                pad.setColorAt(1.0, TinShade);
                painter.setBrush(pad);
                painter.drawEllipse(QPointF(x, y), rx, 1.15);
            }
        }
        silkscreenPen();
        // The outline is drawn 0.4 inside the body's long edges and 1.2 beyond its ends.
        const QRectF outline = body.adjusted(-1.2, 0.4, 1.2, -0.4);
        painter.drawRect(outline);
        // Angles are in sixteenths of a degree. Starting at -90 and sweeping 180 draws the right
        // half of a 3.2-unit circle centred on the outline's left end, a notch at the same end as
        // the one drawn on the body.
        painter.drawArc(QRectF(outline.left() - 1.6, outline.center().y() - 1.6, 3.2, 3.2), -90 * 16, 180 * 16);
    });
}

void PartPainter::soicFootprint(const Part& part)
{
    inLocalFrame(painter, part, [&](const QRectF& body) {
        painter.setPen(Qt::NoPen);
        // Rectangular pads 1.9 long, starting 0.2 outside each long edge, each 60% of the pitch
        // wide.
        const double pitch = body.width() / part.pins;
        for (int i = 0; i < part.pins; ++i) {
            const double x = pinPosition(body.left(), body.width(), part.pins, i);
            painter.setBrush(tinGradient(QPointF(x, body.top() - 2.2), QPointF(x, body.top())));
            painter.drawRect(QRectF(x - pitch * 0.3, body.top() - 2.1, pitch * 0.6, 1.9));
            painter.setBrush(tinGradient(QPointF(x, body.bottom()), QPointF(x, body.bottom() + 2.2)));
            painter.drawRect(QRectF(x - pitch * 0.3, body.bottom() + 0.2, pitch * 0.6, 1.9));
        }
        silkscreenPen(0.4);
        painter.setBrush(silkscreenColour());
        // A filled dot 1.2 left of the body and 1.4 below its bottom edge, beside the first pad of
        // the lower row.
        painter.drawEllipse(QPointF(body.left() - 1.2, body.bottom() + 1.4), 0.35, 0.35);
    });
}

void PartPainter::quadFootprint(const Part& part)
{
    const QRectF body = part.body;
    // Qfp and Plcc share this code. The flat pack's pads reach further out (2.4 against 1.4) and
    // start further from the corners (margin 2.0 against 1.6).
    const bool flat = part.kind == PartKind::Qfp;
    const double margin = flat ? 2.0 : 1.6;
    const double reach = flat ? 2.4 : 1.4;
    // Pins are spread over the width less a margin at each end, and the same span is used down the
    // left and right sides.
    const double span = body.width() - 2 * margin;
    const double pitch = span / part.pins;
    painter.setPen(Qt::NoPen);
    painter.setBrush(Tin.darker(104));
    for (int i = 0; i < part.pins; ++i) {
        const double along = pinPosition(0.0, span, part.pins, i);
        const double w = pitch * 0.55;
        // Each pad overlaps the body edge by 0.3 and sticks out by `reach`. These four draws put
        // pin i on the top, bottom, left and right sides in turn.
        painter.drawRect(QRectF(body.left() + margin + along - w / 2, body.top() - reach, w, reach + 0.3));
        painter.drawRect(QRectF(body.left() + margin + along - w / 2, body.bottom() - 0.3, w, reach + 0.3));
        painter.drawRect(QRectF(body.left() - reach, body.top() + margin + along - w / 2, reach + 0.3, w));
        painter.drawRect(QRectF(body.right() - 0.3, body.top() + margin + along - w / 2, reach + 0.3, w));
    }
    silkscreenPen();
    // Corner marks sit 1.0 beyond the pad tips.
    const QRectF outline = body.adjusted(-reach - 1.0, -reach - 1.0, reach + 1.0, reach + 1.0);
    const double corner = 2.5;
    for (const QPointF& c : {outline.topRight(), outline.bottomLeft(), outline.bottomRight()}) {
        // The signs point each corner's two 2.5-unit ticks back along the outline towards the
        // body: the top-right corner gets one tick to the left and one downwards.
        const double sx = c.x() > body.center().x() ? -1.0 : 1.0;
        const double sy = c.y() > body.center().y() ? -1.0 : 1.0;
        painter.drawLine(c, c + QPointF(sx * corner, 0));
        painter.drawLine(c, c + QPointF(0, sy * corner));
    }
    // The top-left corner gets a single diagonal instead, which sets it apart from the other
    // three.
    painter.drawLine(outline.topLeft() + QPointF(corner, 0), outline.topLeft() + QPointF(0, corner));
}

void PartPainter::headerFootprint(const Part& part)
{
    silkscreenPen();
    // The outline lies 0.9 outside the body. Box headers also get a filled triangle pointing down,
    // just below the outline's bottom-left corner.
    const QRectF outline = part.body.adjusted(-0.9, -0.9, 0.9, 0.9);
    painter.drawRect(outline);
    if (part.kind == PartKind::BoxHeader) {
        QPolygonF mark;
        mark << outline.bottomLeft() + QPointF(1.0, 0.9) << outline.bottomLeft() + QPointF(3.2, 0.9)
             << outline.bottomLeft() + QPointF(2.1, 2.4);
        painter.setBrush(silkscreenColour());
        painter.drawPolygon(mark);
    }
}

void PartPainter::packFootprint(const Part& part)
{
    const QRectF body = part.body;
    painter.setPen(Qt::NoPen);
    // Pads run down the body's centre line, one per pin, each 0.85 wider than the body on both
    // sides.
    for (int i = 0; i < part.pins; ++i) {
        const double y = pinPosition(body.top(), body.height(), part.pins, i);
        QRadialGradient pad(QPointF(body.center().x() - 0.5, y - 0.4), 2.0);
        pad.setColorAt(0.0, Tin.lighter(115));
        pad.setColorAt(1.0, TinShade);
        painter.setBrush(pad);
        painter.drawEllipse(QPointF(body.center().x(), y), body.width() / 2.0 + 0.85, 0.85);
    }
    silkscreenPen(0.4);
    const QRectF outline = body.adjusted(-1.7, -0.8, 1.7, 0.8);
    painter.drawRect(outline);
    // A bar one pin slot below the outline's top (plus 0.3) marks off the first pin: a body 20
    // high with 10 pins puts it at outline.top() + 2.3.
    const double bar = outline.top() + body.height() / part.pins + 0.3;
    painter.drawLine(QPointF(outline.left(), bar), QPointF(outline.right(), bar));
}

void PartPainter::crystalFootprint(const Part& part)
{
    silkscreenPen(0.4);
    const QRectF outline = part.body.adjusted(-0.8, -0.8, 0.8, 0.8);
    // A radius of half the height turns the ends into semicircles that follow the can.
    painter.drawRoundedRect(outline, outline.height() / 2.0, outline.height() / 2.0);
}

void PartPainter::electrolyticFootprint(const Part& part)
{
    silkscreenPen(0.45);
    const QRectF outline = part.body.adjusted(-0.9, -0.9, 0.9, 0.9);
    painter.drawEllipse(outline);
    // A plus sign just outside the circle's upper right.
    drawLettering(painter, {QStringLiteral("+"), outline.topRight() + QPointF(0.6, 0.8), 4.5}, silkscreenColour());
}

void PartPainter::chipFootprint(const Part& part)
{
    const QRectF body = part.body;
    // The longer side sets the axis. The pads cover 32% of that length at each end and extend 0.4
    // past the ends and 0.3 past the sides. A 4 x 2 body gets pads 1.68 long, reaching 1.28 in,
    // against terminations of 1.04 drawn by chipPart, so tin shows on both sides of each
    // termination.
    const bool along = body.width() >= body.height();
    const double end = (along ? body.width() : body.height()) * 0.32;
    painter.setPen(Qt::NoPen);
    painter.setBrush(Tin.darker(106));
    if (along) {
        painter.drawRect(QRectF(body.left() - 0.4, body.top() - 0.3, end + 0.4, body.height() + 0.6));
        painter.drawRect(QRectF(body.right() - end, body.top() - 0.3, end + 0.4, body.height() + 0.6));
    } else {
        painter.drawRect(QRectF(body.left() - 0.3, body.top() - 0.4, body.width() + 0.6, end + 0.4));
        painter.drawRect(QRectF(body.left() - 0.3, body.bottom() - end, body.width() + 0.6, end + 0.4));
    }
}

void PartPainter::axialFootprint(const Part& part)
{
    const QRectF body = part.body;
    const double y = body.center().y();
    painter.setPen(Qt::NoPen);
    // Round pads 3 beyond each end of the body, on its centre line, where the lead drawn by
    // axialResistor ends.
    for (double x : {body.left() - 3.0, body.right() + 3.0}) {
        QRadialGradient pad(QPointF(x - 0.3, y - 0.3), 1.5);
        pad.setColorAt(0.0, Tin.lighter(112));
        pad.setColorAt(1.0, TinShade);
        painter.setBrush(pad);
        painter.drawEllipse(QPointF(x, y), 1.15, 1.15);
    }
    silkscreenPen(0.4);
    painter.drawRect(body.adjusted(-0.8, -0.8, 0.8, 0.8));
}

// ---- shared pieces ----------------------------------------------------------------------------

void PartPainter::blackBody(const QRectF& body, double radius)
{
    // Three layers: a near-black base at full radius, a face inset 0.45 with a diagonal gradient,
    // and a faint white sheen over that face.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(17, 17, 19));
    painter.drawRoundedRect(body, radius, radius);

    QLinearGradient face(body.topLeft(), body.bottomRight());
    face.setColorAt(0.0, QColor(52, 52, 56));
    face.setColorAt(0.45, QColor(36, 36, 39));
    face.setColorAt(1.0, QColor(25, 25, 28));
    painter.setBrush(face);
    painter.drawRoundedRect(body.adjusted(0.45, 0.45, -0.45, -0.45), radius * 0.6, radius * 0.6);

    // The sheen gradient spans a square as wide as the body is high, starting at the top-left
    // corner. Past the last stop, the pad spread keeps the rest transparent, so on long bodies the
    // gleam stays near the left end.
    QLinearGradient sheen(body.topLeft(), body.topLeft() + QPointF(body.height(), body.height()));
    sheen.setSpread(QGradient::PadSpread);
    sheen.setColorAt(0.0, QColor(255, 255, 255, 0));
    sheen.setColorAt(0.35, QColor(255, 255, 255, 16));
    sheen.setColorAt(0.7, QColor(255, 255, 255, 0));
    painter.setBrush(sheen);
    painter.drawRoundedRect(body.adjusted(0.45, 0.45, -0.45, -0.45), radius * 0.6, radius * 0.6);

    painter.setPen(QPen(QColor(86, 86, 92), 0.22));
    painter.drawLine(body.topLeft() + QPointF(radius + 0.3, 0.3), body.topRight() + QPointF(-radius - 0.3, 0.3));
}

void PartPainter::marking(const Part& part, double size, const QColor& colour)
{
    const int lines = int(part.marking.size());
    const QPointF centre = part.body.center();
    const double spacing = size * 1.2;
    const double angle = part.vertical ? -90.0 : 0.0;
    for (int i = 0; i < lines; ++i) {
        // Lines are stacked about the body's centre, 1.2 times the size apart: three lines of size
        // 3 get offsets -3.6, 0 and 3.6.
        const double offset = (i - (lines - 1) / 2.0) * spacing;
        // Vertical parts read bottom to top, rotated -90 degrees, so their lines stack along x
        // instead of y.
        const QPointF at = part.vertical ? centre + QPointF(offset, 0) : centre + QPointF(0, offset);
        drawLettering(painter, {part.marking[i], at, size, Qt::AlignHCenter, false, angle}, colour);
    }
}

void PartPainter::pin(const QPointF& centre, double side)
{
    // A gold square of side `side` centred on the point, shaded along its diagonal, with a small
    // bright glint up and to the left of centre.
    const QRectF square(centre.x() - side / 2, centre.y() - side / 2, side, side);
    QLinearGradient gradient(square.topLeft(), square.bottomRight());
    gradient.setColorAt(0.0, GoldLight);
    gradient.setColorAt(0.45, Gold);
    gradient.setColorAt(1.0, Gold.darker(150));
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    painter.drawRect(square);
    painter.setBrush(QColor(255, 248, 215, 200));
    painter.drawEllipse(centre - QPointF(side * 0.18, side * 0.18), side * 0.16, side * 0.16);
}

// ---- bodies -----------------------------------------------------------------------------------

void PartPainter::dip(const Part& part)
{
    inLocalFrame(painter, part, [&](const QRectF& body) {
        const double pitch = body.width() / part.pins;
        // Each lead is a strip 36% of the pitch wide, running from 2.3 outside the body to 0.3
        // under it, with a wider shoulder where it leaves the body. The body is drawn after the
        // leads, so it covers their inner ends.
        const double legWidth = pitch * 0.36;
        painter.setPen(Qt::NoPen);
        for (int i = 0; i < part.pins; ++i) {
            const double x = pinPosition(body.left(), body.width(), part.pins, i);
            painter.setBrush(tinGradient(QPointF(x - legWidth, 0), QPointF(x + legWidth, 0)));
            painter.drawRect(QRectF(x - legWidth / 2, body.top() - 2.3, legWidth, 2.6));
            painter.drawRect(QRectF(x - legWidth / 2, body.bottom() - 0.3, legWidth, 2.6));
            painter.drawRect(QRectF(x - legWidth * 0.9, body.top() - 0.8, legWidth * 1.8, 0.9));
            painter.drawRect(QRectF(x - legWidth * 0.9, body.bottom() - 0.1, legWidth * 1.8, 0.9));
        }
        blackBody(body, 0.7);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(10, 10, 12));
        // A dark half-disc on the left end forms the package notch; the ring near the lower left
        // is the moulded dimple.
        painter.drawPie(QRectF(body.left() - 1.5, body.center().y() - 1.5, 3.0, 3.0), -90 * 16, 180 * 16);
        painter.setBrush(QColor(20, 20, 22));
        painter.setPen(QPen(QColor(62, 62, 66), 0.2));
        painter.drawEllipse(QPointF(body.left() + 2.4, body.bottom() - 2.2), 0.9, 0.9);
    });
    // Marking is drawn outside the local frame, and smaller on vertical packages.
    marking(part, part.vertical ? 2.6 : 3.4, LaserMark);
}

void PartPainter::soic(const Part& part)
{
    inLocalFrame(painter, part, [&](const QRectF& body) {
        const double pitch = body.width() / part.pins;
        painter.setPen(Qt::NoPen);
        for (int i = 0; i < part.pins; ++i) {
            const double x = pinPosition(body.left(), body.width(), part.pins, i);
            // Gull-wing leads 42% of the pitch wide, reaching 1.6 beyond each long edge and tucked
            // 0.1 under the body.
            const double w = pitch * 0.42;
            painter.setBrush(tinGradient(QPointF(x, body.top() - 1.7), QPointF(x, body.top())));
            painter.drawRect(QRectF(x - w / 2, body.top() - 1.6, w, 1.7));
            painter.setBrush(tinGradient(QPointF(x, body.bottom()), QPointF(x, body.bottom() + 1.7)));
            painter.drawRect(QRectF(x - w / 2, body.bottom() - 0.1, w, 1.7));
        }
        blackBody(body, 0.35);
        painter.setPen(QPen(QColor(14, 14, 16), 0.25));
        painter.drawLine(body.bottomLeft() + QPointF(0.5, -1.2), body.bottomRight() + QPointF(-0.5, -1.2));
        painter.setPen(QPen(QColor(60, 60, 64), 0.18));
        painter.setBrush(QColor(22, 22, 24));
        painter.drawEllipse(QPointF(body.left() + 1.4, body.bottom() - 2.2), 0.6, 0.6);
    });
    marking(part, 2.3, LaserMark);
}

void PartPainter::qfp(const Part& part)
{
    const QRectF body = part.body;
    const double margin = 2.0;
    const double span = body.width() - 2 * margin;
    const double pitch = span / part.pins;
    const double w = pitch * 0.42;
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < part.pins; ++i) {
        // Pins use the same margin and span as quadFootprint's flat pack, so each lead lands on
        // its pad centre. A lead is 42% of the pitch wide and 2.0 long, 0.1 of it under the body.
        const double along = margin + pinPosition(0.0, span, part.pins, i);
        painter.setBrush(tinGradient(QPointF(0, body.top() - 2), QPointF(0, body.top())));
        painter.drawRect(QRectF(body.left() + along - w / 2, body.top() - 1.9, w, 2.0));
        painter.setBrush(tinGradient(QPointF(0, body.bottom()), QPointF(0, body.bottom() + 2)));
        painter.drawRect(QRectF(body.left() + along - w / 2, body.bottom() - 0.1, w, 2.0));
        painter.setBrush(tinGradient(QPointF(body.left() - 2, 0), QPointF(body.left(), 0)));
        painter.drawRect(QRectF(body.left() - 1.9, body.top() + along - w / 2, 2.0, w));
        painter.setBrush(tinGradient(QPointF(body.right(), 0), QPointF(body.right() + 2, 0)));
        painter.drawRect(QRectF(body.right() - 0.1, body.top() + along - w / 2, 2.0, w));
    }
    blackBody(body, 0.4);
    painter.setPen(QPen(QColor(64, 64, 68), 0.2));
    painter.setBrush(QColor(24, 24, 27));
    // A dimple 3.2 in from the top-left corner.
    painter.drawEllipse(QPointF(body.left() + 3.2, body.top() + 3.2), 1.4, 1.4);
    marking(part, 3.3, LaserMark);
}

void PartPainter::plcc(const Part& part)
{
    const QRectF body = part.body;
    const double margin = 1.6;
    const double span = body.width() - 2 * margin;
    const double pitch = span / part.pins;
    const double w = pitch * 0.5;
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < part.pins; ++i) {
        // J-leads show only 0.9 beyond the body and are half the pitch wide, at the same centres
        // as the Plcc footprint pads.
        const double along = margin + pinPosition(0.0, span, part.pins, i);
        painter.setBrush(tinGradient(QPointF(0, body.top() - 1), QPointF(0, body.top())));
        painter.drawRect(QRectF(body.left() + along - w / 2, body.top() - 0.9, w, 1.0));
        painter.setBrush(tinGradient(QPointF(0, body.bottom()), QPointF(0, body.bottom() + 1)));
        painter.drawRect(QRectF(body.left() + along - w / 2, body.bottom() - 0.1, w, 1.0));
        painter.setBrush(tinGradient(QPointF(body.left() - 1, 0), QPointF(body.left(), 0)));
        painter.drawRect(QRectF(body.left() - 0.9, body.top() + along - w / 2, 1.0, w));
        painter.setBrush(tinGradient(QPointF(body.right(), 0), QPointF(body.right() + 1, 0)));
        painter.drawRect(QRectF(body.right() - 0.1, body.top() + along - w / 2, 1.0, w));
    }
    blackBody(body, 0.3);
    painter.setPen(QPen(QColor(14, 14, 16), 0.3));
    painter.setBrush(Qt::NoBrush);
    // An inner rectangle 1.2 in from the edge, with a dimple centred near the top.
    painter.drawRect(body.adjusted(1.2, 1.2, -1.2, -1.2));
    painter.setPen(QPen(QColor(64, 64, 68), 0.2));
    painter.setBrush(QColor(24, 24, 27));
    painter.drawEllipse(QPointF(body.center().x(), body.top() + 2.6), 0.9, 0.9);
    marking(part, 2.6, LaserMark);
}

void PartPainter::boxHeader(const Part& part)
{
    const QRectF body = part.body;
    const double wall = 1.7;
    const double endWall = 2.4;
    // The cavity leaves walls 1.7 thick along the long sides and 2.4 at the ends.
    const QRectF cavity = body.adjusted(endWall, wall, -endWall, -wall);

    painter.setPen(Qt::NoPen);
    QLinearGradient shell(body.topLeft(), body.bottomLeft());
    shell.setColorAt(0.0, QColor(66, 66, 70));
    shell.setColorAt(0.18, QColor(44, 44, 47));
    shell.setColorAt(1.0, QColor(24, 24, 26));
    painter.setBrush(shell);
    painter.drawRoundedRect(body, 0.5, 0.5);

    QLinearGradient inside(cavity.topLeft(), cavity.bottomLeft());
    inside.setColorAt(0.0, QColor(4, 4, 5));
    inside.setColorAt(1.0, QColor(16, 16, 18));
    painter.setBrush(inside);
    painter.drawRect(cavity);
    const double slot = 8.0;
    // An 8-unit keying slot through the bottom wall, centred. It starts 0.1 inside the cavity and
    // is wall + 0.1 tall, so it reaches the body's bottom edge without a seam.
    painter.drawRect(QRectF(body.center().x() - slot / 2, cavity.bottom() - 0.1, slot, wall + 0.1));

    const double pitch = cavity.width() / part.pins;
    for (int row = 0; row < 2; ++row) {
        // Two rows of pins at 28% and 72% of the cavity's height, spread across its width; each
        // pin square is 36% of the pitch.
        const double y = cavity.top() + cavity.height() * (row == 0 ? 0.28 : 0.72);
        for (int i = 0; i < part.pins; ++i)
            pin(QPointF(pinPosition(cavity.left(), cavity.width(), part.pins, i), y), pitch * 0.36);
    }

    // Light lines along the top and left edges catch the light, and a small triangle is moulded
    // into the top wall at the cavity's left end.
    painter.setPen(QPen(QColor(110, 110, 116), 0.3));
    painter.drawLine(body.topLeft() + QPointF(0.5, 0.25), body.topRight() + QPointF(-0.5, 0.25));
    painter.setPen(QPen(QColor(72, 72, 77), 0.25));
    painter.drawLine(body.topLeft() + QPointF(0.25, 0.5), body.bottomLeft() + QPointF(0.25, -0.5));
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(84, 84, 88));
    QPolygonF mark;
    mark << QPointF(cavity.left() + 0.6, body.top() + 0.5) << QPointF(cavity.left() + 2.4, body.top() + 0.5)
         << QPointF(cavity.left() + 1.5, body.top() + 1.4);
    painter.drawPolygon(mark);
}

void PartPainter::jumper(const Part& part)
{
    const QRectF body = part.body;
    // The pins stand in one column: the body's height is cut into `pins` equal cells, with a dark
    // line between cells and a pin centred in each.
    const double pitch = body.height() / part.pins;
    const double cx = body.center().x();

    painter.setPen(Qt::NoPen);
    QLinearGradient base(body.topLeft(), body.topRight());
    base.setColorAt(0.0, QColor(56, 56, 60));
    base.setColorAt(0.3, QColor(34, 34, 37));
    base.setColorAt(1.0, QColor(20, 20, 22));
    painter.setBrush(base);
    painter.drawRoundedRect(body, 0.4, 0.4);
    painter.setPen(QPen(QColor(10, 10, 12), 0.3));
    for (int i = 1; i < part.pins; ++i)
        painter.drawLine(QPointF(body.left() + 0.2, body.top() + pitch * i),
                         QPointF(body.right() - 0.2, body.top() + pitch * i));
    for (int i = 0; i < part.pins; ++i) pin(QPointF(cx, body.top() + pitch * (i + 0.5)), 1.55);

    if (part.shunt == Shunt::None) return;
    // The shunt covers two neighbouring pins: the first two for Upper and the last two for Lower,
    // so with 3 pins Lower covers pins 1 and 2.
    const int first = part.shunt == Shunt::Upper ? 0 : part.pins - 2;
    // The shunt is 6 wide, centred on the column, and runs 0.4 beyond its two cells at each end.
    const QRectF shunt(cx - 3.0, body.top() + pitch * first - 0.4, 6.0, pitch * 2 + 0.8);
    QLinearGradient cap(shunt.topLeft(), shunt.bottomRight());
    cap.setColorAt(0.0, QColor(72, 72, 78));
    cap.setColorAt(0.35, QColor(30, 30, 34));
    cap.setColorAt(1.0, QColor(12, 12, 14));
    painter.setPen(QPen(QColor(6, 6, 8), 0.25));
    painter.setBrush(cap);
    painter.drawRoundedRect(shunt, 0.7, 0.7);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 52));
    painter.drawRoundedRect(QRectF(shunt.left() + 0.6, shunt.top() + 0.8, 0.7, shunt.height() - 1.6), 0.3, 0.3);
    painter.setBrush(QColor(4, 4, 6));
    // The dark square in the middle is the shunt's opening.
    painter.drawRect(QRectF(cx - 1.1, shunt.center().y() - 1.3, 2.2, 2.6));
}

void PartPainter::resistorPack(const Part& part)
{
    const QRectF body = part.body;
    QLinearGradient coat(body.topLeft(), body.topRight());
    coat.setColorAt(0.0, QColor(160, 122, 40));
    coat.setColorAt(0.35, QColor(232, 196, 96));
    coat.setColorAt(0.7, QColor(196, 156, 62));
    coat.setColorAt(1.0, QColor(130, 98, 30));
    painter.setPen(QPen(QColor(96, 70, 20), 0.25));
    painter.setBrush(coat);
    // A corner radius of 45% of the width in x and 1.3 in y rounds the top and bottom of the
    // standing coat.
    painter.drawRoundedRect(body, body.width() * 0.45, 1.3);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 250, 220, 95));
    painter.drawRoundedRect(QRectF(body.left() + body.width() * 0.25, body.top() + 1.2, 0.55, body.height() - 2.4),
                            0.25, 0.25);
    painter.setBrush(QColor(70, 52, 14));
    // A dark dot 1.6 below the top, at the same end as the bar that packFootprint draws.
    painter.drawEllipse(QPointF(body.center().x(), body.top() + 1.6), 0.55, 0.55);
}

void PartPainter::crystal(const Part& part)
{
    const QRectF body = part.body;
    QLinearGradient can(body.topLeft(), body.bottomLeft());
    can.setColorAt(0.0, QColor(150, 152, 156));
    can.setColorAt(0.22, QColor(250, 251, 252));
    can.setColorAt(0.5, QColor(188, 190, 194));
    can.setColorAt(1.0, QColor(112, 114, 118));
    painter.setPen(QPen(QColor(92, 94, 98), 0.25));
    painter.setBrush(can);
    const double r = body.height() / 2.0;
    painter.drawRoundedRect(body, r, r);
    painter.setPen(QPen(QColor(120, 122, 126), 0.25));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(body.adjusted(0.8, 0.8, -0.8, -0.8), r - 0.8, r - 0.8);
    // The marking is darker here than the colour used on black packages, so it shows on the bright
    // can.
    marking(part, 2.4, QColor(60, 62, 66, 200));
}

void PartPainter::electrolytic(const Part& part)
{
    const QPointF centre = part.body.center();
    // Seen from above, the sleeve is a disc with its gradient focus up and to the left, and the
    // lid is a smaller disc at 74% of the radius.
    const double r = part.body.width() / 2.0;

    QRadialGradient sleeve(centre - QPointF(r * 0.3, r * 0.3), r * 1.3);
    sleeve.setColorAt(0.0, QColor(96, 112, 190));
    sleeve.setColorAt(0.6, QColor(40, 52, 120));
    sleeve.setColorAt(1.0, QColor(14, 18, 52));
    painter.setPen(QPen(QColor(10, 12, 30), 0.25));
    painter.setBrush(sleeve);
    painter.drawEllipse(centre, r, r);

    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(176, 186, 206));
    // A pale sector from 195 to 250 degrees, just below the left side, on the band of sleeve left
    // outside the lid.
    painter.drawPie(QRectF(centre.x() - r + 0.15, centre.y() - r + 0.15, 2 * r - 0.3, 2 * r - 0.3), 195 * 16, 55 * 16);

    const double top = r * 0.74;
    QRadialGradient lid(centre - QPointF(top * 0.35, top * 0.35), top * 1.5);
    lid.setColorAt(0.0, QColor(246, 247, 250));
    lid.setColorAt(0.5, QColor(182, 184, 190));
    lid.setColorAt(1.0, QColor(118, 120, 126));
    painter.setPen(QPen(QColor(80, 82, 88), 0.25));
    painter.setBrush(lid);
    painter.drawEllipse(centre, top, top);

    painter.setPen(QPen(QColor(104, 106, 112), 0.35, Qt::SolidLine, Qt::RoundCap));
    for (double angle : {90.0, 210.0, 330.0}) {
        const double rad = angle * M_PI / 180.0;
        painter.drawLine(centre, centre + QPointF(std::cos(rad), -std::sin(rad)) * (top * 0.72));
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 140));
    // A small elliptical glint up and to the left on the lid.
    painter.drawEllipse(centre - QPointF(top * 0.42, top * 0.42), top * 0.28, top * 0.18);
}

void PartPainter::chipPart(const Part& part)
{
    const QRectF body = part.body;
    const bool along = body.width() >= body.height();
    // Terminations cover 26% of the long side at each end, less than the footprint's 32%, so pad
    // tin shows beyond them.
    const double end = (along ? body.width() : body.height()) * 0.26;
    const bool capacitor = part.kind == PartKind::ChipCapacitor;
    painter.setPen(Qt::NoPen);
    // Ceramic capacitors are tan and resistors are black.
    painter.setBrush(capacitor ? QColor(178, 142, 98) : QColor(26, 26, 28));
    painter.drawRect(body);
    painter.setBrush(tinGradient(body.topLeft(), body.bottomRight()));
    if (along) {
        painter.drawRect(QRectF(body.left(), body.top(), end, body.height()));
        painter.drawRect(QRectF(body.right() - end, body.top(), end, body.height()));
    } else {
        painter.drawRect(QRectF(body.left(), body.top(), body.width(), end));
        painter.drawRect(QRectF(body.left(), body.bottom() - end, body.width(), end));
    }
}

void PartPainter::axialResistor(const Part& part)
{
    const QRectF body = part.body;
    const double y = body.center().y();
    painter.setPen(QPen(Tin, 0.55, Qt::SolidLine, Qt::RoundCap));
    // The lead spans 3 beyond each end, reaching the pad centres drawn by axialFootprint.
    painter.drawLine(QPointF(body.left() - 3.0, y), QPointF(body.right() + 3.0, y));

    QLinearGradient film(body.topLeft(), body.bottomLeft());
    film.setColorAt(0.0, QColor(246, 226, 184));
    film.setColorAt(0.3, QColor(226, 200, 150));
    film.setColorAt(1.0, QColor(150, 122, 80));
    painter.setPen(QPen(QColor(120, 96, 60), 0.2));
    painter.setBrush(film);
    painter.drawRoundedRect(body, body.height() * 0.5, body.height() * 0.45);

    static const QColor bandColours[] = {QColor(30, 26, 24),   QColor(120, 60, 30),  QColor(200, 40, 30),
                                         QColor(230, 120, 30), QColor(220, 200, 40), QColor(200, 160, 60)};
    // Seeded from the part's variant, so a part gets the same bands on every render while parts
    // with different variants can differ.
    Rng rng(part.variant + 17);
    painter.setPen(Qt::NoPen);
    const double bandPositions[] = {0.2, 0.34, 0.48, 0.78};
    for (int i = 0; i < 4; ++i) {
        // The first three bands take colours chosen through rng.below(5); the fourth always takes
        // the last colour in the table.
        const QColor colour = i == 3 ? bandColours[5] : bandColours[rng.below(5)];
        painter.setBrush(colour);
        painter.drawRect(
            QRectF(body.left() + body.width() * bandPositions[i] - 0.45, body.top() + 0.1, 0.9, body.height() - 0.2));
    }
    painter.setBrush(QColor(255, 255, 255, 70));
    // A thin highlight along the top of the body.
    painter.drawRect(QRectF(body.left() + 1.0, body.top() + 0.6, body.width() - 2.0, 0.5));
}

void PartPainter::sticker(const Part& part)
{
    const QRectF body = part.body;
    painter.setPen(QPen(QColor(200, 200, 194), 0.25));
    QLinearGradient paper(body.topLeft(), body.bottomRight());
    paper.setColorAt(0.0, QColor(250, 250, 246));
    paper.setColorAt(1.0, QColor(226, 226, 220));
    painter.setBrush(paper);
    painter.drawRect(body);

    // Seeded from the variant. Each bar width and each gap is 0.25 plus 0.3 times rng.below(3),
    // and bars continue until the next would start within 0.5 of the right end.
    Rng rng(part.variant + 5);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(24, 24, 26));
    const QRectF bars(body.left() + 2.0, body.top() + 1.6, body.width() - 4.0, body.height() * 0.5);
    double x = bars.left();
    while (x < bars.right() - 0.5) {
        const double width = 0.25 + 0.3 * rng.below(3);
        painter.drawRect(QRectF(x, bars.top(), width, bars.height()));
        x += width + 0.25 + 0.3 * rng.below(3);
    }
    // Marking lines go under the bars, 2.8 apart, starting 2.0 below them.
    for (int i = 0; i < part.marking.size(); ++i)
        drawLettering(painter, {part.marking[i], QPointF(body.center().x(), bars.bottom() + 2.0 + i * 2.8), 2.6},
                      QColor(30, 30, 32));
}

void PartPainter::bracket(const Part& part)
{
    const QRectF area = part.body;
    // The metal is one path: the plate, plus a rounded tab across the top that runs 6 units past
    // the area's left edge, plus a tapering tongue reaching 2 below the area, minus the slot.
    const double plateLeft = area.left() + 3.0;
    const double plateRight = area.right();
    const double tabBottom = area.top() + 9.0;
    const double tongueTop = area.bottom() - 11.0;

    QPainterPath plate;
    plate.addRect(QRectF(plateLeft, area.top(), plateRight - plateLeft, tongueTop - area.top()));
    QPainterPath tab;
    tab.addRoundedRect(
        QRectF(area.left() - 6.0, area.top() - 2.0, plateRight - area.left() + 6.0, tabBottom - area.top() + 2.0), 1.0,
        1.0);
    QPainterPath slot;
    slot.addEllipse(QPointF(area.left() - 1.0, area.top() + 3.6), 2.3, 2.3);
    // A round hole joined to a rectangular channel that runs out past the tab's left end forms an
    // open slot.
    slot.addRect(QRectF(area.left() - 7.0, area.top() + 1.3, 6.0, 4.6));
    QPainterPath tongue;
    QPolygonF tonguePoly;
    tonguePoly << QPointF(plateLeft + 1.5, tongueTop) << QPointF(plateRight - 1.5, tongueTop)
               << QPointF(plateRight - 2.5, area.bottom() + 2.0) << QPointF(plateLeft + 3.0, area.bottom() + 2.0);
    tongue.addPolygon(tonguePoly);
    tongue.closeSubpath();
    const QPainterPath metal = plate.united(tab).united(tongue).subtracted(slot);

    QLinearGradient zinc(QPointF(plateLeft, 0), QPointF(plateRight, 0));
    zinc.setColorAt(0.0, QColor(112, 114, 118));
    zinc.setColorAt(0.22, QColor(205, 207, 211));
    zinc.setColorAt(0.4, QColor(248, 249, 251));
    zinc.setColorAt(0.62, QColor(176, 178, 183));
    zinc.setColorAt(1.0, QColor(124, 126, 131));
    painter.setPen(QPen(QColor(78, 80, 84), 0.35));
    painter.setBrush(zinc);
    painter.drawPath(metal);

    // A translucent vertical gradient over the tab, minus the slot, shades it as a fold.
    QLinearGradient fold(QPointF(0, area.top()), QPointF(0, tabBottom));
    fold.setColorAt(0.0, QColor(236, 237, 240, 170));
    fold.setColorAt(0.7, QColor(150, 152, 156, 60));
    fold.setColorAt(1.0, QColor(70, 72, 76, 140));
    painter.setPen(Qt::NoPen);
    painter.setBrush(fold);
    painter.drawPath(tab.subtracted(slot));

    painter.setPen(QPen(QColor(96, 98, 102), 0.3));
    // A ridge 72% of the way across the plate, between the tab and the tongue, drawn as a dark
    // line with a light one 0.35 to its right.
    const double ridge = plateLeft + (plateRight - plateLeft) * 0.72;
    painter.drawLine(QPointF(ridge, tabBottom + 1.0), QPointF(ridge, tongueTop - 1.0));
    painter.setPen(QPen(QColor(255, 255, 255, 120), 0.3));
    painter.drawLine(QPointF(ridge + 0.35, tabBottom + 1.0), QPointF(ridge + 0.35, tongueTop - 1.0));
}

void PartPainter::bracketAngle(const Part& part)
{
    const QRectF body = part.body;
    QLinearGradient steel(body.topLeft(), body.bottomLeft());
    steel.setColorAt(0.0, QColor(232, 233, 236));
    steel.setColorAt(0.5, QColor(176, 178, 182));
    steel.setColorAt(1.0, QColor(120, 122, 126));
    painter.setPen(QPen(QColor(84, 86, 90), 0.3));
    painter.setBrush(steel);
    painter.drawRoundedRect(body, 0.8, 0.8);

    // The screw head sits at the right end, its centre half the height plus 0.4 in from the right
    // edge, with a radius of 36% of the height.
    const QPointF centre(body.right() - body.height() / 2.0 - 0.4, body.center().y());
    const double r = body.height() * 0.36;
    QRadialGradient head(centre - QPointF(r * 0.4, r * 0.4), r * 1.6);
    head.setColorAt(0.0, QColor(250, 250, 252));
    head.setColorAt(0.6, QColor(170, 172, 176));
    head.setColorAt(1.0, QColor(96, 98, 102));
    painter.setPen(QPen(QColor(70, 72, 76), 0.3));
    painter.setBrush(head);
    painter.drawEllipse(centre, r, r);
    painter.setPen(QPen(QColor(60, 62, 66), 0.55, Qt::SolidLine, Qt::RoundCap));
    // Two crossing lines, each slightly tilted, form the cross slot.
    painter.drawLine(centre + QPointF(-r * 0.6, -r * 0.15), centre + QPointF(r * 0.6, r * 0.15));
    painter.drawLine(centre + QPointF(-r * 0.15, r * 0.6), centre + QPointF(r * 0.15, -r * 0.6));
}
