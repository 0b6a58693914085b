// Follows parent resizes for anchored controls. Each control remembers its
// place and its parent's size from the last time it was placed by code; every
// parent resize is measured from that reference, so rounding never drifts.
#include "toolkit/Anchors.h"

#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace tk {
namespace {

// A child object of the anchored control that watches the control and its parent.
class AnchorFollower : public QObject {
public:
    explicit AnchorFollower(QWidget* control) : QObject(control), control_(control)
    {
        control->installEventFilter(this);
        attachToParent();
    }

    static AnchorFollower* of(QWidget* control)
    {
        for (QObject* child : control->children())
            if (auto* follower = dynamic_cast<AnchorFollower*>(child)) return follower;
        return nullptr;
    }

    void setAnchors(Anchors anchors)
    {
        anchors_ = anchors;
        takeReference();
    }
    Anchors anchors() const { return anchors_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == parent_) {
            if (event->type() == QEvent::Resize) followParent();
        } else if (watched == control_) {
            if (event->type() == QEvent::ParentChange) {
                attachToParent();
                takeReference();
            } else if ((event->type() == QEvent::Move || event->type() == QEvent::Resize) && !applying_) {
                // A control placed by code takes its new place as the reference.
                takeReference();
            }
        }
        return false;
    }

private:
    void attachToParent()
    {
        if (parent_) parent_->removeEventFilter(this);
        parent_ = control_->parentWidget();
        if (parent_) parent_->installEventFilter(this);
    }

    void takeReference()
    {
        rect_ = control_->geometry();
        parentSize_ = parent_ ? parent_->size() : QSize();
    }

    static void follow(bool nearEdge, bool farEdge, int pos, int len, int oldParent, int newParent, int& outPos,
                       int& outLen)
    {
        const int grow = newParent - oldParent;
        outPos = pos;
        outLen = len;
        if (nearEdge && farEdge) {
            outLen = std::max(0, len + grow);
        } else if (farEdge) {
            outPos = pos + grow;
        } else if (!nearEdge && oldParent > 0) {
            // Neither edge: the centre keeps its proportion of the parent's extent.
            const double centre = (pos + len / 2.0) * newParent / oldParent;
            outPos = int(std::lround(centre - len / 2.0));
        }
    }

    void followParent()
    {
        if (!parent_ || !parentSize_.isValid()) return;
        const QSize now = parent_->size();
        int x, w, y, h;
        follow(anchors_ & Anchor::Left, anchors_ & Anchor::Right, rect_.x(), rect_.width(), parentSize_.width(),
               now.width(), x, w);
        follow(anchors_ & Anchor::Top, anchors_ & Anchor::Bottom, rect_.y(), rect_.height(), parentSize_.height(),
               now.height(), y, h);
        applying_ = true;
        control_->setGeometry(x, y, w, h);
        applying_ = false;
    }

    QWidget* control_;
    QPointer<QWidget> parent_;
    Anchors anchors_ = kDefaultAnchors;
    QRect rect_;
    QSize parentSize_;
    bool applying_ = false;
};

} // namespace

void setAnchors(QWidget* control, Anchors anchors)
{
    AnchorFollower* follower = AnchorFollower::of(control);
    if (!follower) {
        if (anchors == kDefaultAnchors) return; // left and top is what an unanchored control does anyway
        follower = new AnchorFollower(control);
    }
    follower->setAnchors(anchors);
}

Anchors anchorsOf(const QWidget* control)
{
    const AnchorFollower* follower = AnchorFollower::of(const_cast<QWidget*>(control));
    return follower ? follower->anchors() : kDefaultAnchors;
}

} // namespace tk
