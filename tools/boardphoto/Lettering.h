// Text printed on the board or on a component body, drawn at any size in photograph units.
#pragma once

#include <QColor>
#include <QPointF>
#include <QString>

class QPainter;

struct Lettering {
    QString text;
    QPointF at; // anchor: the middle of the capitals, horizontally as `align` says
    double size = 5.0; // font pixel size in photograph units
    Qt::Alignment align = Qt::AlignHCenter;
    bool bold = false;
    double angle = 0.0; // degrees, clockwise
};

void drawLettering(QPainter& painter, const Lettering& lettering, const QColor& colour);
