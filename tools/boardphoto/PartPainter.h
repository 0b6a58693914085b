// Paints the components of the board photograph: their pads and silkscreen on the board, then the bodies.
#pragma once

#include "Part.h"

#include <QColor>

class QPainter;

class PartPainter {
public:
    explicit PartPainter(QPainter& painter);

    // Pads, outline and designator: drawn onto the board before anything stands on it.
    void paintFootprint(const Part& part);
    // The component itself, on a layer of its own so that it can cast a shadow.
    void paintBody(const Part& part);

    // Tall parts cast longer shadows, so they are painted on a layer of their own.
    static bool standsTall(PartKind kind);

    static QColor silkscreenColour();

private:
    void dipFootprint(const Part& part);
    void soicFootprint(const Part& part);
    void quadFootprint(const Part& part);
    void headerFootprint(const Part& part);
    void packFootprint(const Part& part);
    void crystalFootprint(const Part& part);
    void electrolyticFootprint(const Part& part);
    void chipFootprint(const Part& part);
    void axialFootprint(const Part& part);

    void dip(const Part& part);
    void soic(const Part& part);
    void qfp(const Part& part);
    void plcc(const Part& part);
    void boxHeader(const Part& part);
    void jumper(const Part& part);
    void resistorPack(const Part& part);
    void crystal(const Part& part);
    void electrolytic(const Part& part);
    void chipPart(const Part& part);
    void axialResistor(const Part& part);
    void sticker(const Part& part);
    void bracket(const Part& part);
    void bracketAngle(const Part& part);

    void blackBody(const QRectF& body, double radius);
    void marking(const Part& part, double size, const QColor& colour);
    void pin(const QPointF& centre, double side);
    void silkscreenPen(double width = 0.45);

    QPainter& painter;
};
