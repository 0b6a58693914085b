// Placement on a desktop of monitors, geometry in and geometry out.
#include "toolkit/ScreenPlace.h"

#include <QtMath>
#include <algorithm>

namespace tk::place {

QPoint onMonitor(QPoint place, const Monitor& monitor) { return place + monitor.geometry.topLeft(); }

namespace {
// One axis of the screen fit: near edge first, else the far edge.
int fitAxis(int pos, int size, int areaStart, int areaSize)
{
    if (pos < areaStart) return areaStart;
    if (pos + size > areaStart + areaSize) return areaStart + areaSize - size;
    return pos;
}

// One axis kept whole with the near edge winning: back from the far edge, then not before the near one.
int wholeAxis(int pos, int size, int areaStart, int areaSize)
{
    return std::max(areaStart, std::min(pos, areaStart + areaSize - size));
}
} // namespace

QPoint fitInto(QPoint pos, QSize outer, const QRect& area)
{
    return {fitAxis(pos.x(), outer.width(), area.left(), area.width()),
            fitAxis(pos.y(), outer.height(), area.top(), area.height())};
}

QPoint keepWhole(QPoint pos, QSize outer, const QRect& area)
{
    return {wholeAxis(pos.x(), outer.width(), area.left(), area.width()),
            wholeAxis(pos.y(), outer.height(), area.top(), area.height())};
}

QRect onPrimary(const QRect& layout, const Monitor& primary) { return layout.translated(primary.geometry.topLeft()); }

int monitorOf(const QRect& window, const std::vector<Monitor>& monitors)
{
    int best = -1;
    qint64 bestArea = 0;
    for (int i = 0; i < int(monitors.size()); ++i) {
        const QRect common = window.intersected(monitors[size_t(i)].geometry);
        const qint64 area = common.isEmpty() ? 0 : qint64(common.width()) * common.height();
        if (area > bestArea) {
            best = i;
            bestArea = area;
        }
    }
    if (best >= 0 || monitors.empty()) return best;
    // Off every monitor: the one whose middle is nearest the window's.
    qint64 nearest = 0;
    for (int i = 0; i < int(monitors.size()); ++i) {
        const QPoint d = monitors[size_t(i)].geometry.center() - window.center();
        const qint64 distance = qint64(d.x()) * d.x() + qint64(d.y()) * d.y();
        if (best < 0 || distance < nearest) {
            best = i;
            nearest = distance;
        }
    }
    return best;
}

QPoint toDevice(QPointF logical, const Monitor& monitor)
{
    const QPointF corner = monitor.geometry.topLeft();
    const QPointF device = corner + (logical - corner) * monitor.scale;
    return {qRound(device.x()), qRound(device.y())};
}

QPointF fromDevice(QPoint device, const Monitor& monitor)
{
    const QPointF corner = monitor.geometry.topLeft();
    return corner + (QPointF(device) - corner) / monitor.scale;
}

} // namespace tk::place
