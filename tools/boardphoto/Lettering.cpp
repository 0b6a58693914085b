// Draws text at fractional sizes by scaling a large font, since QFont pixel sizes are whole numbers.
#include "Lettering.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>

namespace {

// Text is laid out in a 40-pixel font and the painter is scaled by size / 40, so size 4.1 draws at
// scale 0.1025. The measured advance places the text centred, or left or right when the alignment
// says so. The baseline goes half a cap height below the anchor so the capitals are centred on it.
constexpr int BasePixels = 40;

QFont letteringFont(bool bold)
{
    QFont font(QStringLiteral("DejaVu Sans Condensed"));
    font.setPixelSize(BasePixels);
    font.setBold(bold);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

} // namespace

void drawLettering(QPainter& painter, const Lettering& lettering, const QColor& colour)
{
    const QFont font = letteringFont(lettering.bold);
    const QFontMetricsF metrics(font);
    const double width = metrics.horizontalAdvance(lettering.text);
    double x = -width / 2.0;
    if (lettering.align & Qt::AlignLeft)
        x = 0.0;
    else if (lettering.align & Qt::AlignRight)
        x = -width;

    painter.save();
    painter.translate(lettering.at);
    painter.rotate(lettering.angle);
    const double scale = lettering.size / BasePixels;
    painter.scale(scale, scale);
    painter.setFont(font);
    painter.setPen(colour);
    painter.drawText(QPointF(x, metrics.capHeight() / 2.0), lettering.text);
    painter.restore();
}
