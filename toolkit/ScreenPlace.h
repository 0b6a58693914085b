// Where windows go on a desktop of one or more monitors, as plain geometry: a place given in the
// main window's coordinates taken onto its monitor, a window kept whole on a monitor's free area,
// the layout's first place on the primary monitor and the device pixels of a scaled monitor.
// No window is touched here; Form and the popups apply what these return.
#pragma once

#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QSize>
#include <vector>

namespace tk::place {

// A monitor as the program sees it, in its own (logical) pixels: the whole monitor, the part
// windows may use (panels left out), and how many device pixels make one of ours there.
struct Monitor {
    QRect geometry;
    QRect available;
    qreal scale = 1.0;
};

// A place counted from the main window's monitor's corner: the program's rules give places in
// the main window's client coordinates and mean them on the monitor that window is on. On a
// single monitor, whose corner is the desktop's, the place stays as it is.
QPoint onMonitor(QPoint place, const Monitor& monitor);

// The top-left corner that keeps a window of outer size `outer` at `pos` on `area`: a left edge
// before the area's comes to it, else a right edge past the area's is moved back to it; the same
// for top and bottom. A window larger than the area thus keeps its right or bottom edge on it.
QPoint fitInto(QPoint pos, QSize outer, const QRect& area);

// Whole on `area` with the top-left corner first: a window larger than the area keeps its caption
// and left edge on it, where its close box and its move handle are. What a window that was
// already open gets when the screen shrinks or a frame grows around it.
QPoint keepWhole(QPoint pos, QSize outer, const QRect& area);

// The layout's place for a first window, on the primary monitor: the layout counts from the
// desktop's corner as if it were the primary monitor's.
QRect onPrimary(const QRect& layout, const Monitor& primary);

// The monitor that holds the most of `window` (the first of them on a tie), or the one nearest
// its centre when it lies on none; -1 when there are no monitors.
int monitorOf(const QRect& window, const std::vector<Monitor>& monitors);

// Device pixels of a place on a monitor and back: Qt keeps a monitor's corner in device pixels
// and scales what lies within it, so the corner is where both counts meet.
QPoint toDevice(QPointF logical, const Monitor& monitor);
QPointF fromDevice(QPoint device, const Monitor& monitor);

} // namespace tk::place
