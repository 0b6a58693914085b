// Painting, centring and the picture-change step of TBoardImage.
#include "SetupCtrls/BoardImage.h"

#include "SetupCtrls/Rounding.h"
#include "toolkit/Color.h"
#include "toolkit/Form.h"

#include <QEvent>
#include <QPainter>
#include <cmath>

TBoardImage::TBoardImage(tk::Component* owner, QWidget* parent) : QWidget(parent), tk::Component(owner)
{
    picture_.OnChange = [this] { pictureChanged(); };
    resize(105, 105);
    setAutoFillBackground(false);
}

TBoardImage::~TBoardImage() { picture_.OnChange = nullptr; }

void TBoardImage::setScale(bool on)
{
    if (scale_ == on) return;
    scale_ = on;
    pictureChanged();
}

void TBoardImage::setCenter(bool on)
{
    if (center_ == on) return;
    center_ = on;
    pictureChanged();
}

void TBoardImage::setStretch(bool on)
{
    if (stretch_ == on) return;
    stretch_ = on;
    pictureChanged();
}

void TBoardImage::setTransparent(bool on)
{
    if (transparent_ == on) return;
    transparent_ = on;
    pictureChanged();
}

void TBoardImage::setAutoSize(bool on)
{
    if (autoSize_ == on) return;
    autoSize_ = on;
    int w = width();
    int h = height();
    if (autoSize_ && CanAutoSize(w, h)) resize(w, h);
}

bool TBoardImage::CanAutoSize(int& newWidth, int& newHeight) const
{
    const bool pictureHasArea = picture_.width() > 0 && picture_.height() > 0;
    if (designing() && !pictureHasArea) return true;
    if (align_ != alTop && align_ != alBottom && align_ != alClient) newWidth = picture_.width();
    if (align_ != alLeft && align_ != alRight && align_ != alClient) newHeight = picture_.height();
    return true;
}

void TBoardImage::pictureChanged()
{
    const int pw = picture_.width();
    const int ph = picture_.height();
    if (pw > 0 && ph > 0) {
        const double ratio = double(ph) / double(pw);
        aspectRatio_ = std::isfinite(ratio) ? ratio : 1.0;
        if (autoSize_) setGeometry(x(), y(), pw, ph);
    }
    if (!picture_.isEmpty()) {
        picture_.setTransparent(transparent_);
        opaque_ = !picture_.Transparent() && (stretch_ || (pw >= width() && ph >= height()));
        // There is no palette to realise on the displays we serve, so no palette request is ever made.
    } else {
        opaque_ = false;
    }
    setAttribute(Qt::WA_OpaquePaintEvent, opaque_);
    if (!painting_) update();
}

QRect TBoardImage::destinationRect() const
{
    if (stretch_) return rect();
    const int pw = picture_.width();
    const int ph = picture_.height();
    if (center_) return {(width() - pw) / 2, (height() - ph) / 2, pw, ph};
    return {0, 0, pw, ph};
}

QPoint TBoardImage::centredPosition() const
{
    QWidget* parent = parentWidget();
    if (!parent) return pos();
    QSize outer = parent->size();
    // In a form the board centres on the whole window, frame and menu bar included.
    if (auto* form = dynamic_cast<tk::Form*>(parent->window()); form && form->client() == parent)
        outer = form->outerSize();
    // Integer division truncates toward zero, so a board wider than its window goes negative.
    return {(outer.width() - width()) / 2, (outer.height() - height()) / 2};
}

bool TBoardImage::offCentre() const { return centerOnForm_ && !designing() && centredPosition() != pos(); }

void TBoardImage::centreOnForm()
{
    if (!designPosSaved_) {
        designLeft_ = x();
        designTop_ = y();
        designPosSaved_ = true;
    }
    if (offCentre()) move(centredPosition());
}

void TBoardImage::watchWindow()
{
    QWidget* win = window();
    if (win == watchedWindow_) return;
    if (watchedWindow_) {
        watchedWindow_->removeEventFilter(this);
        disconnect(watchedWindow_, nullptr, this, nullptr);
    }
    watchedWindow_ = win;
    if (!watchedWindow_ || watchedWindow_ == this) return;
    watchedWindow_->installEventFilter(this);
    // The window manager may change the frame after the resize (maximising, restoring): centre again then.
    if (auto* form = dynamic_cast<tk::Form*>(watchedWindow_))
        connect(form, &tk::Form::frameChanged, this, [this] {
            if (isVisible()) centreOnForm();
        });
}

bool TBoardImage::event(QEvent* event)
{
    if (event->type() == tk::MessageEvent::messageType()) return handleMessage(*static_cast<tk::MessageEvent*>(event));
    switch (event->type()) {
    case QEvent::ParentChange:
    case QEvent::Show:
        watchWindow();
        if (event->type() == QEvent::Show && window()->isVisible()) centreOnForm();
        break;
    case QEvent::Resize:
        if (isVisible() && window()->isVisible()) centreOnForm();
        break;
    default: break;
    }
    return QWidget::event(event);
}

bool TBoardImage::eventFilter(QObject* watched, QEvent* event)
{
    // A window that changes size repaints its board: centre before that paint comes.
    if (watched == watchedWindow_ && (event->type() == QEvent::Resize || event->type() == QEvent::Show)
        && watchedWindow_->isVisible() && isVisible())
        centreOnForm();
    return QWidget::eventFilter(watched, event);
}

const QImage& TBoardImage::scaledPicture(qreal deviceRatio) const
{
    // On a dense screen the picture is scaled once, straight to the device pixels it covers.
    const ScaledKey key{picture_.generation(), deviceRatio, tk::devicePixels(destinationRect().size(), deviceRatio)};
    if (key == scaledCacheKey_) return scaledCache_;
    const QImage& source = picture_.imageForRatio(deviceRatio);
    const bool asDecoded = key.size == source.size() || picture_.isEmpty();
    scaledCache_ = asDecoded ? source : source.scaled(key.size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    scaledCache_.setDevicePixelRatio(deviceRatio);
    scaledCacheKey_ = key;
    // Only the scaled copy is drawn from now on: the decoded picture need not stay beside it.
    if (!asDecoded) picture_.releasePixels();
    return scaledCache_;
}

QImage TBoardImage::surfaceUnder(const QRect& area, qreal deviceRatio) const
{
    QImage surface(tk::devicePixels(area.size(), deviceRatio), QImage::Format_RGB32);
    surface.setDevicePixelRatio(deviceRatio);
    surface.fill(tk::toQColor(tk::clBtnFace));
    QPainter painter(&surface);
    if (!picture_.isEmpty())
        painter.drawImage(destinationRect().topLeft() - area.topLeft(), scaledPicture(deviceRatio));
    return surface;
}

void TBoardImage::paintEvent(QPaintEvent*)
{
    // Moving inside a paint upsets Qt: a board painted before it was placed is placed right after.
    if (!designPosSaved_ || offCentre())
        QMetaObject::invokeMethod(
            this, [this] { centreOnForm(); }, Qt::QueuedConnection);
    QPainter painter(this);
    // The background goes first, as the desktop erases before it paints, so the
    // design frame stays visible. Opaque paints skip Qt's erase, so a board grown
    // past a picture that once covered it fills the uncovered part itself.
    const bool covered = !picture_.isEmpty() && destinationRect().contains(rect());
    if (!opaque_ || !covered) painter.fillRect(rect(), tk::toQColor(tk::clBtnFace));
    if (designing()) {
        if (scale_) {
            const int scaledHeight = nearestEven(width() * aspectRatio_);
            if (scaledHeight != height())
                QMetaObject::invokeMethod(
                    this, [this, scaledHeight] { resize(width(), scaledHeight); }, Qt::QueuedConnection);
        }
        painter.setPen(QPen(Qt::black, 1, Qt::DashLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(0, 0, width() - 1, height() - 1);
    }
    const bool wasPainting = painting_;
    painting_ = true;
    if (!picture_.isEmpty()) painter.drawImage(destinationRect().topLeft(), scaledPicture(devicePixelRatioF()));
    painting_ = wasPainting;
}

bool TBoardImage::handleMessage(tk::MessageEvent& message)
{
    if (message.message != kBoardImageStartMessage) return false;
    message.result = 0;
    if (firstObject_) tk::sendMessage(firstObject_, message.message, message.wParam, message.lParam);
    return true;
}
