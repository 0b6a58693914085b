// TBoardImage: the panel that shows the card's photograph and holds the
// highlight circles. It records its layout position once, before the first
// centring, and centres itself in its window whenever the window's size or frame changes.
#pragma once

#include "toolkit/Component.h"
#include "toolkit/Messages.h"
#include "toolkit/Picture.h"

#include <QImage>
#include <QWidget>

namespace tk {
class MainMenu;
}

class TBoardHighlight;

// Sent by the help window's Start button: open and pin the First circle's popup.
constexpr unsigned kBoardImageStartMessage = 0x4A2;

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };

class TBoardImage : public QWidget, public tk::Component {
    Q_OBJECT
public:
    explicit TBoardImage(tk::Component* owner, QWidget* parent = nullptr);
    ~TBoardImage() override;

    TBoardHighlight* First() const { return first_; }
    // A template so that the board needs no more of the circle than its name: the start message
    // is passed on to the circle as it came, and the circle answers it.
    template <typename Circle>
    void setFirst(Circle* first)
    {
        first_ = first;
        firstObject_ = first;
    }
    tk::MainMenu* Menu() const { return menu_; }
    void setMenu(tk::MainMenu* menu) { menu_ = menu; }
    bool CenterOnForm() const { return centerOnForm_; }
    void setCenterOnForm(bool on) { centerOnForm_ = on; }
    bool Scale() const { return scale_; }
    void setScale(bool on);
    bool Center() const { return center_; }
    void setCenter(bool on);
    bool Stretch() const { return stretch_; }
    void setStretch(bool on);
    bool Transparent() const { return transparent_; }
    void setTransparent(bool on);
    bool AutoSize() const { return autoSize_; }
    void setAutoSize(bool on);
    TAlign Align() const { return align_; }
    void setAlign(TAlign align) { align_ = align; }

    tk::Picture& Picture() { return picture_; }
    const tk::Picture& Picture() const { return picture_; }
    // Copies the given picture into the board image's own picture.
    void setPicture(const tk::Picture& picture) { picture_.assign(picture); }

    double AspectRatio() const { return aspectRatio_; }
    int DesignLeft() const { return designLeft_; }
    int DesignTop() const { return designTop_; }
    bool DesignPosSaved() const { return designPosSaved_; }

    // Where the picture is drawn within the client area.
    QRect destinationRect() const;
    // The answer to the auto-size question: always true, with the size the picture asks for.
    bool CanAutoSize(int& newWidth, int& newHeight) const;
    // What the board image itself shows under `rect`: background and picture, without its circles,
    // in the device pixels of a screen of the given ratio (the image carries that ratio).
    QImage surfaceUnder(const QRect& rect, qreal deviceRatio = 1.0) const;

    bool handleMessage(tk::MessageEvent& message);

    // Records the layout position the first time, then centres the board on its window's outer size.
    void centreOnForm();

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;

private:
    void pictureChanged();
    QPoint centredPosition() const;
    bool offCentre() const;
    const QImage& scaledPicture(qreal deviceRatio) const;
    void watchWindow();

    tk::Picture picture_;
    bool stretch_ = false;
    bool center_ = false;
    bool transparent_ = false;
    bool painting_ = false;
    double aspectRatio_ = 1.0;
    bool scale_ = true;
    tk::MainMenu* menu_ = nullptr;
    bool centerOnForm_ = true;
    bool designPosSaved_ = false;
    TBoardHighlight* first_ = nullptr;
    QObject* firstObject_ = nullptr;
    int designLeft_ = 0;
    int designTop_ = 0;
    bool autoSize_ = true;
    TAlign align_ = alNone;
    bool opaque_ = false;
    QWidget* watchedWindow_ = nullptr;
    // What the scaled copy was made from: the picture as it was, for a screen, at a size.
    struct ScaledKey {
        quint64 generation = 0;
        qreal deviceRatio = 0;
        QSize size;
        bool operator==(const ScaledKey&) const = default;
    };
    mutable QImage scaledCache_;
    mutable ScaledKey scaledCacheKey_;
};
