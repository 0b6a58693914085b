// A top-level form: a Qt main window whose central widget is the client area
// in which child controls lie, with an owner, a name, an integer tag, a
// caption, a main menu, activation events and a close event.
#pragma once

#include "toolkit/Color.h"
#include "toolkit/Component.h"
#include "toolkit/Events.h"
#include "toolkit/ScreenPlace.h"

#include <QDeadlineTimer>
#include <QMainWindow>
#include <QTimer>
#include <optional>

class QScreen;

namespace tk {

class MainMenu;

class Form : public QMainWindow, public Component {
    Q_OBJECT
public:
    enum class Position { Designed, Default, MainFormCenter };

    explicit Form(Component* owner = nullptr);
    ~Form() override;

    // The client area: child controls are placed in it, relative to its top-left corner.
    QWidget* client() const { return client_; }

    QString Caption() const { return windowTitle(); }
    void setCaption(const QString& caption) { setWindowTitle(caption); }
    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    TColor Color() const { return color_; }
    void setColor(TColor color);

    MainMenu* Menu() const { return menu_; }
    void setMenu(MainMenu* menu);

    int clientWidth() const;
    int clientHeight() const;
    void setClientSize(int width, int height);
    void setClientWidth(int width) { setClientSize(width, clientHeight()); }
    void setClientHeight(int height) { setClientSize(clientWidth(), height); }

    // The whole window with frame, caption bar and menu bar.
    QSize outerSize() const;
    void setOuterSize(int width, int height);
    QPoint outerPos() const;
    void setOuterPos(int left, int top);

    // The frame the window manager puts around the window, in this window's pixels: what it
    // announces, else what Qt knows. Window managers speak device pixels and draw their frames
    // unscaled, so on a scaled screen a frame is a fraction of ours: the fraction is kept until a
    // position or size is rounded.
    QMarginsF frameMargins() const;

    // Asks the window manager for the frame it will give the window, before the window is first
    // shown, waiting up to timeoutMs for the answer; from then on frameMargins() knows it.
    void awaitFrame(int timeoutMs);
    // The same without waiting: the answer comes as a frameChanged(), in time for a window shown later.
    void askFrame();

    // Shows the window, restoring it first when the user has minimised it, and brings it to the front.
    void bringBack();

    void setVisible(bool visible) override;
    void setStayOnTop(bool on);
    void setToolWindow(bool on);
    void setPosition(Position position) { position_ = position; }
    // Whether the focused control shows its focus mark as soon as the window shows, not only once a
    // key has moved the focus in it (Qt's styles wait for that, and showing a window resets it).
    void setFocusShownFromStart(bool on) { focusShownFromStart_ = on; }

    // Sizes the client area to the extent of its controls, as switching auto-size on and off does.
    void fitToControls();

    // The monitor a screen stands for, and the one this window is on.
    static place::Monitor monitorOf(const QScreen* screen);
    place::Monitor monitor() const;

    // Moves the window whole onto its monitor's free area, if it is not already, keeping its
    // caption on it first; with `onMonitor` given, onto that monitor's. Not the main window, nor a
    // maximised or minimised one: those are the window manager's to place.
    void keepWholeOnScreen(std::optional<place::Monitor> onMonitor = std::nullopt);

signals:
    // The window manager changed the frame around the window (it arrives after the window is mapped).
    void frameChanged();
    // The window's place, size or frame changed.
    void outerGeometryChanged();

public:
    NotifyEvent OnActivate;
    NotifyEvent OnDeactivate;
    NotifyEvent OnClose;

protected:
    // Called on activation changes; by default raises OnActivate or OnDeactivate.
    virtual void activationChanged(bool active);
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void fillWorkAreaWithoutWindowManager();
    void restoreGeometryBeforeFill();
    int menuBarHeight() const;
    void syncClient();
    QSizeF frameExtra() const;
    QRectF exactGeometry() const;
    void centreOverMainForm();
    void keepPlaceAfterShowing();
    void followMainMonitor();
    void noteMappedPlace();
    bool mappedWhereQtHasIt() const;
    void keepWholeOnceFramed();
    // The client area's corner in device pixels, from Qt's own geometry.
    QPoint deviceClientPos() const;

    QWidget* client_;
    MainMenu* menu_ = nullptr;
    int tag_ = 0;
    TColor color_ = clBtnFace;
    Position position_ = Position::Designed;
    bool shownOnce_ = false;
    bool focusShownFromStart_ = false;
    // Where setOuterPos() put the client area on a scaled screen, in device pixels.
    std::optional<QPoint> exactClientPos_;
    // The place and size the window had before it took the work area itself, with no window manager.
    std::optional<QRect> geometryBeforeFill_;
    int restoreRequests_ = 0;
    // Where the client area stood, in device pixels, when the program last hid the window: shown
    // again, it goes back there, whatever the window manager did with it meanwhile.
    std::optional<QPoint> keptClientPos_;
    // Where the client area stood, in device pixels, when the window was last seen mapped (moved or
    // framed): its place once the manager has minimised it.
    std::optional<QPoint> mappedClientPos_;
    // While a window shown again settles: the corrections made, and until when they are made.
    int placeCorrections_ = 0;
    QPoint lastLanding_;
    QDeadlineTimer keepingPlace_;
    // While a window centred over the main window first settles into its frame.
    QDeadlineTimer centring_;
    // While a newly framed window waits to be kept whole on the screen.
    QDeadlineTimer framing_;
    QTimer framingRetry_;
};

} // namespace tk
