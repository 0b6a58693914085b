// A drawing of one three-pin jumper as it sits on the board; a click moves the jumper to the next position.
#pragma once

#include "SetupCtrls/SetupTypes.h"
#include "toolkit/Color.h"
#include "toolkit/Component.h"
#include "toolkit/Events.h"

#include <QImage>
#include <QWidget>

class TThreeJumper : public QWidget, public tk::Component {
    Q_OBJECT

public:
    // Measures of the upright picture W x H: the outer pins' centres lie p from the ends, pins have radius
    // r, the middle pin sits at (cx, cy), and the jumper block reaches h = g / 2 past the middle pin's centre.
    struct Measures {
        int p, r, cx, cy, g, h;
    };
    static Measures measuresFor(int uprightWidth, int uprightHeight);

    explicit TThreeJumper(tk::Component* owner, QWidget* parent = nullptr);

    TJumperState JumperState() const { return jumperState_; }
    // jsOpen is refused silently while AllowOpen is false.
    void setJumperState(TJumperState state);
    bool AllowOpen() const { return allowOpen_; }
    // Forbidding the open state moves an open jumper to jsLeft.
    void setAllowOpen(bool allow);
    TOrientationType Orientation() const { return orientation_; }
    // Moving between upright (otUp, otDown) and standing (otLeft, otRight) swaps width and height at the
    // next paint, but only once the control has been painted: a layout already gives the matching size.
    // Going there and back before the next paint cancels the swap.
    void setOrientation(TOrientationType orientation);
    tk::TColor BaseColor() const { return baseColor_; }
    void setBaseColor(tk::TColor color);
    tk::TColor PinColor() const { return pinColor_; }
    void setPinColor(tk::TColor color);
    tk::TColor JumperColor() const { return jumperColor_; }
    void setJumperColor(tk::TColor color);
    TBorderStyle BorderStyle() const { return borderStyle_; }
    void setBorderStyle(TBorderStyle style);

    bool SizeSwapPending() const { return sizeSwapPending_; }
    bool PaintedOnce() const { return paintedOnce_; }

    // Fired after every click, once the jumper has moved.
    tk::NotifyEvent OnClick;
    // Moves the jumper one step (open, left, right, and open again when allowed), then fires OnClick.
    virtual void Click();

    // Draws the picture for the present size, state and orientation off screen, as a paint would, and
    // returns it turned to the orientation; the paint's size swap and first-paint mark are not touched.
    QImage renderShown();
    const QImage& ShownBitmap() const { return shownBitmap_; }
    const QImage& UprightBitmap() const { return uprightBitmap_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void drawUpright();
    void turnUpright();
    tk::TColor backgroundColor() const;
    void swapSize();

    TOrientationType orientation_ = otUp;
    TJumperState jumperState_ = jsOpen;
    QImage shownBitmap_;
    QImage uprightBitmap_;
    bool sizeSwapPending_ = false;
    bool paintedOnce_ = false;
    tk::TColor baseColor_ = 0x808080;
    tk::TColor jumperColor_ = 0x000080;
    tk::TColor pinColor_ = 0x00FFFF;
    TBorderStyle borderStyle_ = bsSingle;
    bool allowOpen_ = true;
    bool leftPressed_ = false;
};
