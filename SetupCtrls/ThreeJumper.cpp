// Drawing, turning and click stepping of the three-pin jumper.
#include "SetupCtrls/ThreeJumper.h"

#include "SetupCtrls/Accessibility.h"
#include "SetupCtrls/RadioPanel.h"
#include "SetupCtrls/Rounding.h"
#include "toolkit/Application.h"
#include "toolkit/Canvas.h"

#include <QAccessible>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <algorithm>
#include <typeinfo>

namespace {

bool isUpright(TOrientationType orientation) { return orientation == otUp || orientation == otDown; }

} // namespace

// Integer divisions here truncate toward zero on purpose; only the two rounded terms divide as reals.
TThreeJumper::Measures TThreeJumper::measuresFor(int w, int h)
{
    Measures m{};
    m.p = nearestEven((w - 2) / 4.5) + 1;
    m.r = std::min((m.p - 1) / 3, nearestEven((h - 2) / 4.0));
    m.cx = w / 2;
    m.cy = h / 2;
    m.g = m.cx - m.p + 2;
    m.h = m.g / 2;
    return m;
}

TThreeJumper::TThreeJumper(tk::Component* owner, QWidget* parent) : QWidget(parent), tk::Component(owner)
{
    installSetupAccessibility();
    resize(43, 18);
}

void TThreeJumper::setJumperState(TJumperState state)
{
    if (jumperState_ == state) return;
    if (state == jsOpen && !allowOpen_) return;
    jumperState_ = state;
    update();
    if (QAccessible::isActive()) {
        QAccessibleEvent moved(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&moved);
    }
}

void TThreeJumper::setAllowOpen(bool allow)
{
    if (allowOpen_ == allow) return;
    allowOpen_ = allow;
    if (!allowOpen_ && jumperState_ == jsOpen) setJumperState(jsLeft);
    update();
}

void TThreeJumper::setOrientation(TOrientationType orientation)
{
    if (orientation_ == orientation) return;
    // Toggled rather than set, so that turning to the other pair and back before a paint swaps nothing.
    if (isUpright(orientation_) != isUpright(orientation)) sizeSwapPending_ = !sizeSwapPending_;
    orientation_ = orientation;
    update();
}

void TThreeJumper::setBaseColor(tk::TColor color)
{
    if (baseColor_ == color) return;
    baseColor_ = color;
    update();
}

void TThreeJumper::setPinColor(tk::TColor color)
{
    if (pinColor_ == color) return;
    pinColor_ = color;
    update();
}

void TThreeJumper::setJumperColor(tk::TColor color)
{
    if (jumperColor_ == color) return;
    jumperColor_ = color;
    update();
}

void TThreeJumper::setBorderStyle(TBorderStyle style)
{
    if (borderStyle_ == style) return;
    borderStyle_ = style;
    update();
}

void TThreeJumper::Click()
{
    switch (jumperState_) {
    case jsOpen: setJumperState(jsLeft); break;
    case jsLeft: setJumperState(jsRight); break;
    case jsRight: setJumperState(allowOpen_ ? jsOpen : jsLeft); break;
    }
    tk::Application::fire(OnClick, this);
}

void TThreeJumper::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) leftPressed_ = true;
}

void TThreeJumper::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !leftPressed_) return;
    leftPressed_ = false;
    // Releasing elsewhere is how a user takes a click back.
    if (rect().contains(event->position().toPoint())) Click();
}

// The corners outside the plate must match what lies behind the control. Only a radio panel itself is
// asked for its colour, not a class derived from it.
tk::TColor TThreeJumper::backgroundColor() const
{
    const QWidget* parent = parentWidget();
    if (parent && typeid(*parent) == typeid(TRadioPanel)) return static_cast<const TRadioPanel*>(parent)->Color();
    return tk::clBtnFace;
}

void TThreeJumper::drawUpright()
{
    const int w = isUpright(orientation_) ? width() : height();
    const int h = isUpright(orientation_) ? height() : width();
    uprightBitmap_ = QImage(w, h, QImage::Format_RGB32);
    // A fresh canvas every time, so every paint starts from the usual solid pen and brush.
    tk::Canvas canvas(&uprightBitmap_);

    const tk::TColor background = backgroundColor();
    canvas.pen().color = background;
    canvas.brush().color = background;
    canvas.rectangle(0, 0, w, h);

    const Measures m = measuresFor(w, h);
    canvas.pen().color = borderStyle_ == bsSingle ? tk::clBlack : baseColor_;
    canvas.brush().color = baseColor_;
    canvas.roundRect(1, 1, w - 1, h - 1, h / 2, h / 2);

    // The block spans the picture's full height and so covers the plate's outline where it lies.
    canvas.pen().color = tk::clBlack;
    canvas.brush().color = jumperColor_;
    if (jumperState_ == jsLeft) canvas.rectangle(0, 0, m.cx + m.h, h);
    if (jumperState_ == jsRight) canvas.rectangle(m.cx - m.h, 0, w, h);

    // Pins come last so that they show on top of the block.
    canvas.pen().style = tk::PenStyle::Clear;
    canvas.brush().color = pinColor_;
    for (const int u : {m.p, m.cx, w - m.p}) canvas.ellipse(u - m.r, m.cy - m.r, u + m.r, m.cy + m.r);
}

void TThreeJumper::turnUpright()
{
    const int w = uprightBitmap_.width(), h = uprightBitmap_.height();
    if (orientation_ == otUp) {
        shownBitmap_ = QImage(w, h, QImage::Format_RGB32);
        tk::Canvas(&shownBitmap_).copyFrom(uprightBitmap_);
        return;
    }
    shownBitmap_ = orientation_ == otDown ? QImage(w, h, QImage::Format_RGB32) : QImage(h, w, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(uprightBitmap_.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            switch (orientation_) {
            case otDown: shownBitmap_.setPixel(w - 1 - x, h - 1 - y, line[x]); break;
            case otLeft: shownBitmap_.setPixel(y, w - 1 - x, line[x]); break;
            case otRight: shownBitmap_.setPixel(h - 1 - y, x, line[x]); break;
            case otUp: break;
            }
        }
    }
}

QImage TThreeJumper::renderShown()
{
    drawUpright();
    turnUpright();
    return shownBitmap_;
}

void TThreeJumper::paintEvent(QPaintEvent*)
{
    drawUpright();
    turnUpright();
    if (sizeSwapPending_) {
        sizeSwapPending_ = false;
        // Qt forbids resizing a widget from its own paint, so the swap follows as soon as this paint is
        // over; the new size paints the control again.
        if (paintedOnce_) QTimer::singleShot(0, this, &TThreeJumper::swapSize);
    }
    QPainter(this).drawImage(0, 0, shownBitmap_, 0, 0, width(), height());
    paintedOnce_ = true;
}

void TThreeJumper::swapSize() { resize(height(), width()); }
