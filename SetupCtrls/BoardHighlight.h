// TBoardHighlight: a tinted circle over one jumper of the board photograph.
// Circles of one board image with equal title and kind form a group that
// lights, pins and activates together and shares one popup and one menu entry.
#pragma once

#include "SetupCtrls/HighlightType.h"
#include "toolkit/Color.h"
#include "toolkit/Component.h"
#include "toolkit/Events.h"
#include "toolkit/ScreenPlace.h"

#include <QImage>
#include <QPointer>
#include <QWidget>
#include <vector>

namespace tk {
class MainMenu;
class MenuItem;
}
class QKeyEvent;
class QPainter;
#include "SetupCtrls/PopupForm.h"
class TRadioPanel;

class TBoardHighlight : public QWidget, public tk::Component {
    Q_OBJECT
public:
    explicit TBoardHighlight(tk::Component* owner, QWidget* parent = nullptr);
    ~TBoardHighlight() override;

    bool CreatePopup() const { return createPopup_; }
    void setCreatePopup(bool on) { createPopup_ = on; }
    THighlightType HighlightType() const { return highlightType_; }
    void setHighlightType(THighlightType type);
    TRadioPanel* RadioPanel() const { return radioPanel_; }
    void setRadioPanel(TRadioPanel* panel);
    QString Title() const { return title_; }
    void setTitle(const QString& title);
    tk::NotifyEvent OnClick;

    bool Lit() const { return lit_; }
    bool Pinned() const { return pinned_; }
    bool PopupActive() const { return popupActive_; }
    bool Prepared() const { return prepared_; }
    TPopupForm* Popup() const { return popup_; }

    // Where the group's popup stands. The state is kept in two places, as the popup's rules name them:
    // Pinned on the owner circle (it outlives a close until the popup is shown again) and CloseOnLeave on
    // the popup (cleared when it closes). Hover: shown, not pinned; PinnedUntilLeave: pinned, closes when
    // the pointer leaves it; Pinned: stays until closed; Closed: built and hidden.
    enum class PopupState { NotBuilt, Hover, PinnedUntilLeave, Pinned, Closed };
    PopupState popupState() const;
    tk::MainMenu* LinkedMenu() const { return linkedMenu_; }
    QString PopupCaption() const { return popupCaption_; }
    QString TitleIdent() const { return titleIdent_; }
    tk::TColor RingColor() const { return ringColor_; }
    float RestStrength() const { return restStrength_; }
    float FullStrength() const { return fullStrength_; }
    float HotStrength() const { return hotStrength_; }
    const QImage& RestImage() const { return restImage_; }
    const QImage& FullImage() const { return fullImage_; }
    const QImage& HotImage() const { return hotImage_; }
    // The look the circle shows for its present states.
    const QImage& currentImage() const;

    static QString StripAccelerators(const QString& text);
    static QString MakeIdentifier(const QString& text);
    static void TintCircle(QImage& image, float strength, tk::TColor color, bool whiteCore);

    void PrepareImages();
    void Prepare();
    void Unlight();

    // Hover, pin and popup.
    // Where a mouse notice comes from: the toolkit, a menu or the start message (Direct), or another
    // circle of the group passing its own on (FromGroup), which is never passed on again.
    enum class Relay { Direct, FromGroup };
    void MouseEnter(Relay relay = Relay::Direct);
    void MouseLeave(Relay relay = Relay::Direct);
    void Click();
    void ShowPopup();
    void PinGroup();
    void PinPopup();
    void SetPopupActive(bool active, bool relay);
    void PopupClosed();
    // Tells a screen reader of each circle of the group that now reads as checked (its popup pinned
    // and shown) or no longer does; the popup calls it as it hides.
    void AnnounceChecked();

    // Menus.
    void AddMenuEntry();
    void CheckMenuEntry(bool checked);
    void MenuClick(tk::Component* sender);
    void PreviousClick();
    void NextClick();
    void DoneClick();

    // Keyboard use of the board and of the group's popup.
    // Enter or Space on the circle: what a click with the mouse does, the popup opening pinned and focused.
    void PressFromKeyboard();
    // The circle that an arrow key moves the focus to: the nearest sibling circle that lies
    // that way on the board; none when nothing does.
    TBoardHighlight* NeighbourToward(Qt::Key arrow) const;
    // Keys that the group's popup and its controls leave unhandled: Esc does what "Done" does and
    // gives the focus back to the board's circle if the keyboard was there; Enter presses a
    // focused push button. Returns whether the key was used.
    bool PopupKeyPress(QKeyEvent* event);
    // Whether the circle has the focus and came by it from the keyboard, so that it shows the focus mark.
    bool ShowsFocusMark() const;
    // Home and End: the first and the last circle of the board in the layout's order.
    TBoardHighlight* EndOfBoard(bool last) const;
    // Whether the keyboard was used after the last press of a pointer in any of the program's windows.
    static bool KeyboardInUse();

    // The members of this circle's group in the parent's child order; just this
    // circle when the parent is not a board image.
    std::vector<TBoardHighlight*> group() const;
    bool parentIsBoardImage() const;
    // The group rule, decided here alone: a circle of exactly this class (not a derived one) under the same
    // parent, with the same Title, letter case included, and the same HighlightType.
    bool isGroupMember(const TBoardHighlight* other) const;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void paintFocusMark(QPainter& painter) const;
    static void watchKeyboardUse();
    // Puts the focus where a shown popup starts: its panel's first control, or Done without a panel.
    void focusPopupStart();

    TBoardHighlight* keyboardCircleOfBoard() const;
    QImage backgroundUnder(qreal deviceRatio) const;
    void buildPopup();
    void placePopup(int rememberedLeft, int rememberedTop);
    // After the popup closed because the pointer left it: the group's circle under the pointer gets
    // the enter that came while the group was still lit.
    void enterCircleUnderPointer();
    void fillPopup(int memoHeight);
    void fitPopupOnScreen(QSize outer);
    // The monitor of the main window, where the board is and the popups go.
    tk::place::Monitor mainMonitor() const;
    QString kindCaption() const;
    std::vector<tk::MenuItem*> kindMenus() const;
    tk::MenuItem* findEntry(int* index = nullptr, tk::MenuItem** menu = nullptr) const;
    void stepToEntry(int direction);
    void closePopup();

    QImage restImage_;
    QImage fullImage_;
    QImage hotImage_;
    float restStrength_ = 0;
    float fullStrength_ = 0;
    float hotStrength_ = 0;
    tk::TColor ringColor_ = 0;
    THighlightType highlightType_ = htOptions;
    bool lit_ = false;
    QPointer<TPopupForm> popup_;
    QString title_;
    QString popupCaption_;
    QString titleIdent_;
    tk::MainMenu* linkedMenu_ = nullptr;
    bool prepared_ = false;
    bool createPopup_ = true;
    bool pinned_ = false;
    TRadioPanel* radioPanel_ = nullptr;
    bool popupActive_ = false;
    bool pressed_ = false;
    bool keyboardFocus_ = false;
    bool announcedChecked_ = false;
};
