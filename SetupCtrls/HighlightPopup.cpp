// The circle's hover, pin and popup rules: building, placing and filling the
// group's popup window, and the states lit, pinned and popup-active.
#include "SetupCtrls/BoardHighlight.h"

#include "SetupCtrls/BoardImage.h"
#include "SetupCtrls/PopupForm.h"
#include "SetupCtrls/RadioPanel.h"
#include "toolkit/Anchors.h"
#include "toolkit/Application.h"
#include "toolkit/Messages.h"
#include "toolkit/StdCtrls.h"
#include "toolkit/wm/MinimiseFollowers.h"
#include "toolkit/wm/WindowManager.h"

#include <QAccessible>
#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <memory>
#include <typeinfo>

namespace {
constexpr int kStatusHeight = 19;
constexpr int kButtonWidth = 58;
constexpr int kButtonHeight = 25;
constexpr int kEdgeGap = 6;
constexpr int kDefaultMemoHeight = 58;
// The band under the memo that holds the button row, in the client height a panel asks for.
constexpr int kButtonBandHeight = 32;
// Memo, button band and status bar of a popup without a panel, in its outer height.
constexpr int kBarePopupChrome = 64;
// The buttons' top, up from the client's bottom: status bar and button.
constexpr int kButtonRise = kStatusHeight + kButtonHeight;
// The Done button's left, back from the client's right edge.
constexpr int kDoneButtonInset = kButtonWidth + kEdgeGap;
// The smallest outer size of a popup, so that caption and buttons fit.
constexpr int kMinimumOuterWidth = 194;
constexpr int kMinimumOuterHeight = 122;
// A popup without a panel opens this far below the board.
constexpr int kGapBelowBoard = 38;
// How long to wait for the window manager to tell the frame it will give a new popup.
constexpr int kFrameAnswerMs = 250;

} // namespace

void TBoardHighlight::MouseEnter(Relay relay)
{
    if (lit_) return;
    lit_ = true;
    update();
    if (createPopup_) ShowPopup();
    if (relay == Relay::FromGroup) return;
    for (TBoardHighlight* member : group())
        if (member != this) member->MouseEnter(Relay::FromGroup);
}

bool TBoardHighlight::event(QEvent* event)
{
    if (event->type() != tk::MessageEvent::messageType()) return QWidget::event(event);
    auto& message = *static_cast<tk::MessageEvent*>(event);
    if (message.message != kBoardImageStartMessage) return false;
    // The board's start message, passed on to the circle it names First: enter and leave come as
    // direct notices, so the whole group follows, and the click between them pins it.
    message.result = 0;
    MouseEnter();
    Click();
    MouseLeave();
    return true;
}

void TBoardHighlight::MouseLeave(Relay relay)
{
    if (!lit_) return;
    if (popup_ && !pinned_ && !popup_->closeIfPointerOutside()) {
        popup_->CloseOnLeave = true;
        PinGroup();
    }
    if (relay == Relay::FromGroup) return;
    for (TBoardHighlight* member : group())
        if (member != this) member->MouseLeave(Relay::FromGroup);
}

TBoardHighlight::PopupState TBoardHighlight::popupState() const
{
    // One circle of the group owns the popup and keeps its Pinned.
    const TBoardHighlight* owner = popup_ ? this : nullptr;
    for (const TBoardHighlight* member : group())
        if (!owner && member->popup_) owner = member;
    if (!owner) return PopupState::NotBuilt;
    const TPopupForm* popup = owner->popup_;
    if (!popup->isVisible()) return PopupState::Closed;
    if (!owner->pinned_) return PopupState::Hover;
    return popup->CloseOnLeave ? PopupState::PinnedUntilLeave : PopupState::Pinned;
}

void TBoardHighlight::AnnounceChecked()
{
    for (TBoardHighlight* member : group()) {
        const PopupState state = member->popupState();
        const bool checked = state == PopupState::Pinned || state == PopupState::PinnedUntilLeave;
        if (checked == member->announcedChecked_) continue;
        member->announcedChecked_ = checked;
        QAccessible::State changed;
        changed.checked = true;
        QAccessibleStateChangeEvent event(member, changed);
        QAccessible::updateAccessibility(&event);
    }
}

void TBoardHighlight::focusPopupStart()
{
    // Straight to the control, not by way of its panel: a screen reader takes the last focus it
    // hears for the place the user is in, and a panel that handed the focus on would come last.
    // A popup opened from the keyboard shows where the focus is without waiting for a Tab.
    popup_->setAttribute(Qt::WA_KeyboardFocusChange, KeyboardInUse());
    if (radioPanel_ && radioPanel_->FocusFirstControl()) return;
    if (auto* done = dynamic_cast<QWidget*>(popup_->findComponent("DoneButton"))) done->setFocus(Qt::OtherFocusReason);
}

void TBoardHighlight::Click()
{
    // A failing handler is reported, and the group is pinned all the same.
    tk::Application::fire(OnClick, this);
    PinGroup();
}

void TBoardHighlight::closePopup()
{
    if (popup_) popup_->close();
}

void TBoardHighlight::PinGroup()
{
    if (popup_) {
        pinned_ = true;
        CheckMenuEntry(true);
    }
    for (TBoardHighlight* member : group()) member->PinPopup();
    AnnounceChecked();
}

void TBoardHighlight::PinPopup()
{
    if (!popup_) return;
    pinned_ = true;
    CheckMenuEntry(true);
    // Focusing a window activates it and leaves its own focused control in place.
    popup_->raise();
    popup_->activateWindow();
}

void TBoardHighlight::SetPopupActive(bool active, bool relay)
{
    popupActive_ = active;
    raise();
    update();
    if (!relay || !parentIsBoardImage()) return;
    // Raising a member moves it to the end of the child list, so the walk stays at
    // the same index and counts one child fewer; each member is handled once.
    QWidget* parent = parentWidget();
    int i = 0;
    int n = int(parent->children().size());
    while (i < n) {
        auto* child = dynamic_cast<TBoardHighlight*>(parent->children().at(i));
        if (child && child != this && isGroupMember(child)) {
            child->SetPopupActive(active, false);
            --n;
        } else {
            ++i;
        }
    }
}

void TBoardHighlight::PopupClosed()
{
    CheckMenuEntry(false);
    if (popup_) popup_->CloseOnLeave = false;
    Unlight();
    for (TBoardHighlight* member : group()) member->Unlight();
}

void TBoardHighlight::ShowPopup()
{
    if (popup_) {
        const bool reopened = popup_->isHidden();
        if (reopened) pinned_ = false;
        popup_->bringBack();
        // Shown again, it starts where a new one does, not on the button that closed it.
        if (reopened) focusPopupStart();
        return;
    }
    // Another circle of the group (or a window of the same caption and kind) owns it.
    if (auto* app = tk::Application::instance()) {
        for (tk::Form* form : app->forms())
            if (form->Caption() == popupCaption_ && form->tag() == int(highlightType_)) return;
    }
    buildPopup();
}

void TBoardHighlight::buildPopup()
{
    auto* popup = new TPopupForm(this);
    popup_ = popup;
    popup->Highlight = this;
    popup->onClosedOnLeave = [this] { enterCircleUnderPointer(); };
    popup->onActivation = [this](bool active) { SetPopupActive(active, true); };
    popup->onHidden = [this] { AnnounceChecked(); };
    popup->onUnhandledKey = [this](QKeyEvent* event) { return PopupKeyPress(event); };
    popup->setToolWindow(true);
    popup->setStayOnTop(true);
    pinned_ = false;
    // On the main window's monitor from the start, with that monitor's scale.
    popup->setScreen(window()->screen());
    // It goes and comes back with the main window and stays above it, not above every program.
    tk::wm::setTransientFor(popup, window());
    tk::followWhenMinimised(popup, window());
    // Qt tells a window's frame only once the window is shown, but the popup is sized and kept on
    // the screen by its outer size before that.
    popup->awaitFrame(kFrameAnswerMs);
    const QMarginsF frameMargins = popup->frameMargins();

    int memoHeight = kDefaultMemoHeight;
    int rememberedLeft = 0;
    int rememberedTop = 0;
    if (radioPanel_) {
        memoHeight = radioPanel_->MemoHeight();
        popup->OnActivate = radioPanel_->OnActivate;
        popup->OnDeactivate = radioPanel_->OnDeactivate;
        rememberedLeft = radioPanel_->x();
        rememberedTop = radioPanel_->y();
        radioPanel_->move(0, 0);
        radioPanel_->setVisible(true);
        popup->setClientSize(radioPanel_->width(),
                             radioPanel_->height() + kButtonBandHeight + memoHeight + kStatusHeight);
        radioPanel_->setParent(popup->client());
        radioPanel_->move(0, 0);
        radioPanel_->setVisible(true);
        radioPanel_->applyFinalAnchors();
    } else {
        popup->setOuterSize(kMinimumOuterWidth, kDefaultMemoHeight + kBarePopupChrome + kStatusHeight);
    }

    popup->setCaption(popupCaption_);
    const QSize outer = popup->outerSize();
    popup->setOuterSize(std::max(kMinimumOuterWidth, outer.width()), std::max(kMinimumOuterHeight, outer.height()));
    popup->setMinimumSize(popup->size());
    popup->setTag(int(highlightType_));
    placePopup(rememberedLeft, rememberedTop);
    popup->OnClose = [this](tk::Component*) { PopupClosed(); };
    fillPopup(memoHeight);
    fitPopupOnScreen(popup->outerSize());
    // The frame told before the popup is mapped is the manager's guess, or nothing from one that did not answer in
    // time: metacity and mutter answer with a normal window's caption bar, 2 px taller than the tool window's they
    // give it. The guess's own notice comes first; the frame given comes once the popup is framed, and the popup is
    // placed again by it. Only while it first opens under the manager that told the guess: after that it stays where
    // the user leaves it, and a manager that comes later frames it where it stands.
    auto placement = std::make_shared<QMetaObject::Connection>();
    auto managerGone = std::make_shared<QMetaObject::Connection>();
    const auto stopPlacing = [placement, managerGone] {
        disconnect(*placement);
        disconnect(*managerGone);
    };
    *placement = connect(popup, &tk::Form::frameChanged, this,
                         [this, popup, frameMargins, rememberedLeft, rememberedTop, stopPlacing] {
                             // A frame taken away (or set to nothing, as openbox does) is a manager leaving, which
                             // first gives the main window its restored size, the board moving with it: the popup
                             // stays where it stands.
                             const auto announced = tk::wm::frameExtents(popup);
                             if (popup != popup_ || !popup->isVisible() || !announced || announced->isNull()) {
                                 stopPlacing();
                                 return;
                             }
                             if (popup->frameMargins() == frameMargins) return;
                             stopPlacing();
                             placePopup(rememberedLeft, rememberedTop);
                             fitPopupOnScreen(popup->outerSize());
                         });
    if (auto* watcher = tk::wm::FrameWatcher::instance())
        *managerGone = connect(watcher, &tk::wm::FrameWatcher::managerLeft, this, stopPlacing);

    popup->show();
    popup->raise();
    popup->activateWindow();
    focusPopupStart();
}

void TBoardHighlight::enterCircleUnderPointer()
{
    // Leaving through the frame, the pointer can reach a circle of the group before the watch sees it
    // go: Qt's enter came while the group was lit and changed nothing. Now that the popup is closed,
    // the circle gets that enter, as it would have after a leave reported at once.
    for (TBoardHighlight* circle : group()) {
        if (circle->underMouse()) {
            circle->MouseEnter();
            return;
        }
    }
}

void TBoardHighlight::placePopup(int rememberedLeft, int rememberedTop)
{
    QWidget* parent = parentWidget();
    if (!parent) return;
    const int boardLeft = parent->x();
    const int boardTop = parent->y();
    int left = boardLeft;
    int top = boardTop;
    if (radioPanel_) {
        if (auto* board = dynamic_cast<TBoardImage*>(parent); board && typeid(*board) == typeid(TBoardImage)) {
            // The panel's layout place, shifted as far as the board has moved since the layout.
            left = boardLeft - (board->DesignLeft() - rememberedLeft);
            top = boardTop - (board->DesignTop() - rememberedTop);
        }
    } else {
        top = boardTop + parent->height() + kGapBelowBoard;
    }
    // Client coordinates of the main window, taken as coordinates on its monitor: on a single
    // monitor, screen coordinates as they are.
    const QPoint place = tk::place::onMonitor({left, top}, mainMonitor());
    popup_->setOuterPos(place.x(), place.y());
}

tk::place::Monitor TBoardHighlight::mainMonitor() const
{
    const QWidget* main = window();
    return tk::Form::monitorOf(main ? main->screen() : QGuiApplication::primaryScreen());
}

void TBoardHighlight::fillPopup(int memoHeight)
{
    TPopupForm* popup = popup_;
    QWidget* client = popup->client();
    const int cw = popup->clientWidth();
    const int ch = popup->clientHeight();
    const int buttonTop = ch - kButtonRise;

    auto* status = new tk::StatusBar(popup, client);
    status->setName("PopupStatus");
    status->setGeometry(0, ch - kStatusHeight, cw, kStatusHeight);
    tk::setAnchors(status, tk::Anchor::Left | tk::Anchor::Right | tk::Anchor::Bottom);
    popup->PopupStatus = status;

    auto addButton = [&](const char* name, const char* caption, int left, tk::Anchors anchors,
                         void (TBoardHighlight::*action)()) {
        auto* button = new tk::Button(popup, client);
        button->setName(QString::fromLatin1(name));
        button->setText(QString::fromLatin1(caption));
        button->setGeometry(left, buttonTop, kButtonWidth, kButtonHeight);
        tk::setAnchors(button, anchors);
        button->OnClick = [this, action](tk::Component*) { (this->*action)(); };
    };
    addButton("PreviousButton", "Previous", kEdgeGap, tk::Anchor::Left | tk::Anchor::Bottom,
              &TBoardHighlight::PreviousClick);
    addButton("NextButton", "Next", (cw - kButtonWidth) / 2, tk::Anchor::Bottom, &TBoardHighlight::NextClick);
    addButton("DoneButton", "Done", cw - kDoneButtonInset, tk::Anchor::Right | tk::Anchor::Bottom,
              &TBoardHighlight::DoneClick);

    auto* memo = new tk::Memo(popup, client);
    memo->setName("StatusMemo");
    // It takes the focus on the way to the buttons: a screen reader says what it holds.
    memo->setAccessibleName(QStringLiteral("Explanation of ") + popupCaption_);
    tk::setReadOnlyText(memo);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo->setGeometry(kEdgeGap, buttonTop - kEdgeGap - memoHeight, cw - 2 * kEdgeGap, memoHeight);
    tk::setAnchors(memo, tk::kAllAnchors);
    if (radioPanel_) memo->setLines(radioPanel_->Lines());
}

void TBoardHighlight::fitPopupOnScreen(QSize outer)
{
    // The main window's monitor, where the board is: the part of it that windows may use.
    const tk::place::Monitor monitor = mainMonitor();
    if (monitor.available.isEmpty()) return;
    const QPoint pos = tk::place::fitInto(popup_->outerPos(), outer, monitor.available);
    popup_->setOuterPos(pos.x(), pos.y());
}
