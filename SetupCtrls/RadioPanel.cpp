// Construction defaults, anchoring, painting and focus entry of the radio panel.
#include "SetupCtrls/RadioPanel.h"

#include "toolkit/Application.h"

#include <QApplication>
#include <QPainter>

TRadioPanel::TRadioPanel(tk::Component* owner, QWidget* parent) : QWidget(parent), tk::Component(owner)
{
    // The stored values start at their member defaults; the layout overrides what it lists afterwards.
    tk::setAnchors(this, tk::kDefaultAnchors);
    resize(194, 100);
    hide();

    // The panel takes the focus only when code gives it (the popup does); Tab moves straight between
    // its controls, so Shift+Tab from the first of them is never bounced back into it.
    setFocusPolicy(Qt::NoFocus);
    focusWatch_ =
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { focusChanged(now); });
}

TRadioPanel::~TRadioPanel()
{
    // QWidget's destructor may move the focus while this part of the object is already gone.
    disconnect(focusWatch_);
}

void TRadioPanel::setFinalAnchors(tk::Anchors anchors)
{
    finalAnchors_ = anchors;
    if (anchorsApplied_) tk::setAnchors(this, finalAnchors_);
}

void TRadioPanel::applyFinalAnchors()
{
    tk::setAnchors(this, finalAnchors_);
    anchorsApplied_ = true;
}

void TRadioPanel::setColor(tk::TColor color)
{
    if (color_ == color) return;
    color_ = color;
    update();
}

void TRadioPanel::setBevelOuter(TBevelCut bevel)
{
    if (bevelOuter_ == bevel) return;
    bevelOuter_ = bevel;
    update();
}

void TRadioPanel::setBevelInner(TBevelCut bevel)
{
    if (bevelInner_ == bevel) return;
    bevelInner_ = bevel;
    update();
}

void TRadioPanel::setBevelWidth(int width)
{
    if (bevelWidth_ == width) return;
    bevelWidth_ = width;
    update();
}

void TRadioPanel::setBorderWidth(int width)
{
    if (borderWidth_ == width) return;
    borderWidth_ = width;
    update();
}

void TRadioPanel::paintEvent(QPaintEvent*)
{
    // A designer keeps the panel out of the form it edits; it is seen only inside its popup.
    if (designing() && !designHidden_) {
        hide();
        designHidden_ = true;
    }
    QPainter painter(this);
    QRect rect = this->rect();
    painter.fillRect(rect, tk::toQColor(color_));
    paintBevel(painter, rect, bevelOuter_);
    rect.adjust(borderWidth_, borderWidth_, -borderWidth_, -borderWidth_);
    paintBevel(painter, rect, bevelInner_);
}

// Each ring has its top and left edges in one colour and its right and bottom edges, corners included,
// in the other; rect shrinks by the bevel's width.
void TRadioPanel::paintBevel(QPainter& painter, QRect& rect, TBevelCut bevel) const
{
    if (bevel == bvNone) return;
    const QColor light = palette().color(QPalette::Light), shadow = palette().color(QPalette::Dark);
    const QColor topLeft = bevel == bvRaised ? light : shadow;
    const QColor bottomRight = bevel == bvRaised ? shadow : light;
    for (int ring = 0; ring < bevelWidth_ && rect.width() > 0 && rect.height() > 0; ++ring) {
        painter.fillRect(QRect(rect.left(), rect.top(), rect.width() - 1, 1), topLeft);
        painter.fillRect(QRect(rect.left(), rect.top(), 1, rect.height() - 1), topLeft);
        painter.fillRect(QRect(rect.right(), rect.top(), 1, rect.height()), bottomRight);
        painter.fillRect(QRect(rect.left(), rect.bottom(), rect.width(), 1), bottomRight);
        rect.adjust(1, 1, -1, -1);
    }
}

bool TRadioPanel::containsWidget(const QWidget* widget) const
{
    return widget && (widget == this || isAncestorOf(widget));
}

void TRadioPanel::focusChanged(QWidget* now)
{
    // Only moves inside the panel's own window count: a window keeps its focused control while another
    // one is active, and getting it back is no entry (nor was losing it an exit).
    if (!now || now->window() != window()) return;
    // In a window the panel has just moved into, nothing has had the focus yet as far as the panel knows.
    QWidget* previous = focusWindow_ == window() ? lastFocusInWindow_.data() : nullptr;
    focusWindow_ = window();
    lastFocusInWindow_ = now;

    const bool wasInside = containsWidget(previous), isInside = containsWidget(now);
    // Qt reports focus changes from inside setFocus().
    if (isInside && !wasInside) tk::Application::fire(OnEnter, this);
    if (wasInside && !isInside) tk::Application::fire(OnExit, this);
    if (now == this) FocusFirstControl();
}

// A container holds the focus only until one of its controls can take it, the first in tab order.
bool TRadioPanel::FocusFirstControl()
{
    for (QWidget* w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain()) {
        if (isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(this)) {
            w->setFocus(Qt::TabFocusReason);
            return true;
        }
    }
    return false;
}
