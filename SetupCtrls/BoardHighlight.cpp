// The circle itself: kinds, titles, the three tinted looks and the group rule.
#include "SetupCtrls/BoardHighlight.h"

#include "SetupCtrls/Accessibility.h"
#include "SetupCtrls/BoardImage.h"
#include "SetupCtrls/PopupForm.h"
#include "SetupCtrls/RadioPanel.h"
#include "SetupCtrls/Rounding.h"
#include "toolkit/MessageBox.h"

#include <QMouseEvent>
#include <QPainter>
#include <cmath>
#include <typeinfo>

namespace {

struct KindRow {
    tk::TColor ring;
    float rest, full, hot;
};

KindRow kindRow(THighlightType type)
{
    switch (type) {
    case htOptions: return {0x00FF0000, 0.25f, 1.0f, 0.5f};
    case htCalibration: return {0x000000FF, 0.5f, 1.0f, 0.75f};
    case htSettings:
    default: return {0x0000FFFF, 0.5f, 1.0f, 0.75f};
    }
}

bool isAsciiLetter(QChar c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isIdentStart(QChar c) { return isAsciiLetter(c) || c == '_'; }
bool isIdentChar(QChar c) { return isIdentStart(c) || (c >= '0' && c <= '9'); }

bool isIdentifier(const QString& text)
{
    if (text.isEmpty() || !isIdentStart(text[0])) return false;
    for (QChar c : text)
        if (!isIdentChar(c)) return false;
    return true;
}

// The tint's shape, in radii normalised to the inscribed ellipse (1 at its edge): a faint
// interior out to 0.77, then a ring whose strength peaks at 0.875 and falls off linearly,
// reaching the interior's strength at 0.77 and nothing at the edge.
constexpr float kInteriorRadiusSquared = 0.5929f; // 0.77 squared
constexpr float kInteriorStrength = 0.16f;
constexpr float kRingPeakRadius = 0.875f;
constexpr float kRingFalloff = 8.0f; // per unit of radius: 1 at the peak, 0 at the edge

} // namespace

TBoardHighlight::TBoardHighlight(tk::Component* owner, QWidget* parent) : QWidget(parent), tk::Component(owner)
{
    installSetupAccessibility();
    watchKeyboardUse();
    resize(65, 65);
    // Tab and the arrow keys reach the circles; a mouse click leaves the focus where it is.
    setFocusPolicy(Qt::TabFocus);
    setMouseTracking(false);
    // The stored kind starts as options, so this assignment loads the settings row.
    setHighlightType(htSettings);
}

TBoardHighlight::~TBoardHighlight()
{
    // The popup is ours; the radio panel inside it belongs to the window and goes with it.
    destroyComponents();
}

void TBoardHighlight::setHighlightType(THighlightType type)
{
    if (type == highlightType_) return;
    highlightType_ = type;
    const KindRow row = kindRow(type);
    ringColor_ = row.ring;
    restStrength_ = row.rest;
    fullStrength_ = row.full;
    hotStrength_ = row.hot;
    update();
}

void TBoardHighlight::setTitle(const QString& title)
{
    if (title == title_) return;
    title_ = title;
    popupCaption_ = StripAccelerators(title);
    titleIdent_ = MakeIdentifier(title);
}

QString TBoardHighlight::StripAccelerators(const QString& text)
{
    QString result = text;
    result.remove('&');
    return result;
}

QString TBoardHighlight::MakeIdentifier(const QString& text)
{
    if (text.isEmpty() || isIdentifier(text)) return text;
    int start = 0;
    while (start < text.size() && !isIdentStart(text[start])) ++start;
    QString result = text.mid(start);
    if (result.isEmpty()) return result;
    QString cleaned(result[0]);
    for (int i = 1; i < result.size(); ++i)
        if (isIdentChar(result[i])) cleaned += result[i];
    return cleaned;
}

void TBoardHighlight::TintCircle(QImage& image, float strength, tk::TColor color, bool whiteCore)
{
    const int w = image.width();
    const int h = image.height();
    // The ellipse is laid over the pixels from first to last, so it needs two of them each way;
    // a thinner circle has no inside to tint and shows what lies beneath it.
    if (w < 2 || h < 2) return;
    const float sx = 2.0f / float(w - 1);
    const float sy = 2.0f / float(h - 1);
    const int kr = tk::redOf(color), kg = tk::greenOf(color), kb = tk::blueOf(color);
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        const float v = float(y) * sy - 1.0f;
        for (int x = 0; x < w; ++x) {
            const float u = float(x) * sx - 1.0f;
            const float d = u * u + v * v;
            if (d >= 1.0f) continue;
            float a;
            bool white = false;
            if (d < kInteriorRadiusSquared) {
                a = kInteriorStrength; // the interior is never doubled
            } else {
                a = 1.0f - kRingFalloff * std::fabs(std::sqrt(d) - kRingPeakRadius);
                if (whiteCore) {
                    a = 2.0f * a;
                    if (a > 1.0f) {
                        white = true;
                        a = 2.0f - a;
                    }
                }
            }
            const float l = a * strength;
            const float m = 1.0f - l;
            const QRgb base = white ? qRgb(255, 255, 255) : row[x];
            row[x] = qRgb(nearestEven(double(qRed(base)) * m + double(kr) * l),
                          nearestEven(double(qGreen(base)) * m + double(kg) * l),
                          nearestEven(double(qBlue(base)) * m + double(kb) * l));
        }
    }
}

bool TBoardHighlight::parentIsBoardImage() const
{
    QWidget* parent = parentWidget();
    return parent && typeid(*parent) == typeid(TBoardImage);
}

bool TBoardHighlight::isGroupMember(const TBoardHighlight* other) const
{
    return other && typeid(*other) == typeid(TBoardHighlight) && other->parentWidget() == parentWidget()
           && other->title_ == title_ && other->highlightType_ == highlightType_;
}

std::vector<TBoardHighlight*> TBoardHighlight::group() const
{
    if (!parentIsBoardImage()) return {const_cast<TBoardHighlight*>(this)};
    std::vector<TBoardHighlight*> members;
    for (QObject* child : parentWidget()->children()) {
        auto* circle = dynamic_cast<TBoardHighlight*>(child);
        if (circle && (circle == this || isGroupMember(circle))) members.push_back(circle);
    }
    return members;
}

void TBoardHighlight::setRadioPanel(TRadioPanel* panel)
{
    if (panel == radioPanel_) return;
    if (!panel) {
        radioPanel_ = nullptr;
        return;
    }
    QWidget* parent = parentWidget();
    if (parent) {
        for (QObject* child : parent->children()) {
            auto* other = dynamic_cast<TBoardHighlight*>(child);
            if (!other || other == this || typeid(*other) != typeid(TBoardHighlight)) continue;
            if (other->radioPanel_ != panel || isGroupMember(other)) continue;
            auto* parentComponent = dynamic_cast<tk::Component*>(parent);
            if (parentComponent && parentComponent->designing())
                tk::messageBox(panel->name() + " has already been assigned to " + other->name() + ".", "Error",
                               tk::mb::OK | tk::mb::IconError);
            return;
        }
    }
    radioPanel_ = panel;
    if (!designing() || loading() || !parent) return;
    for (QObject* child : parent->children()) {
        auto* other = dynamic_cast<TBoardHighlight*>(child);
        if (!other || other == this || !isGroupMember(other) || other->radioPanel_ == panel) continue;
        const int answer = tk::messageBox(name() + "'s RadioPanel property changed. Synchronize linked component "
                                              + other->name() + "?",
                                          "Confirm", tk::mb::YesNo | tk::mb::IconQuestion);
        if (answer == tk::idYes) other->radioPanel_ = panel;
    }
}

QImage TBoardHighlight::backgroundUnder(qreal deviceRatio) const
{
    const QRect area = geometry();
    auto* board = dynamic_cast<TBoardImage*>(parentWidget());
    if (!board) {
        QImage plain(tk::devicePixels(area.size(), deviceRatio), QImage::Format_RGB32);
        plain.setDevicePixelRatio(deviceRatio);
        plain.fill(parentWidget() ? parentWidget()->palette().color(QPalette::Window) : Qt::white);
        return plain;
    }
    // The board paints its circles after its picture in child order, so what lies
    // beneath this one is the picture plus every earlier circle that overlaps it.
    // The painter works in logical pixels; every image here carries its own ratio.
    QImage surface = board->surfaceUnder(area, deviceRatio);
    QPainter painter(&surface);
    for (QObject* child : board->children()) {
        if (child == this) break;
        auto* earlier = dynamic_cast<TBoardHighlight*>(child);
        if (!earlier || earlier->isHidden() || !earlier->geometry().intersects(area)) continue;
        const QImage& look = earlier->currentImage();
        if (!look.isNull()) painter.drawImage(earlier->geometry().topLeft() - area.topLeft(), look);
    }
    return surface;
}

void TBoardHighlight::PrepareImages()
{
    // Computed in the device pixels beneath the circle, so a dense screen gets looks as sharp as its photograph.
    const QImage beneath = backgroundUnder(devicePixelRatioF());
    restImage_ = beneath.copy();
    fullImage_ = beneath.copy();
    hotImage_ = beneath.copy();
    if (width() < 2 || height() < 2) return; // too small to hold a circle
    TintCircle(restImage_, restStrength_, ringColor_, false);
    TintCircle(fullImage_, fullStrength_, ringColor_, true);
    TintCircle(hotImage_, hotStrength_, ringColor_, false);
}

void TBoardHighlight::Prepare()
{
    PrepareImages();
    if (parentIsBoardImage()) {
        linkedMenu_ = static_cast<TBoardImage*>(parentWidget())->Menu();
        AddMenuEntry();
    } else {
        linkedMenu_ = nullptr;
    }
}

const QImage& TBoardHighlight::currentImage() const
{
    if (lit_ && popupActive_) return fullImage_;
    if (lit_ != popupActive_) return hotImage_;
    return restImage_;
}

void TBoardHighlight::Unlight()
{
    lit_ = false;
    update();
}

void TBoardHighlight::paintEvent(QPaintEvent*)
{
    if (designing()) {
        PrepareImages();
    } else if (!prepared_) {
        Prepare();
        prepared_ = true;
    }
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    const QImage& look = currentImage();
    painter.drawImage(QPoint(0, 0), look, QRect(QPoint(0, 0), tk::devicePixels(size(), look.devicePixelRatio())));
    if (ShowsFocusMark()) paintFocusMark(painter);
}

void TBoardHighlight::enterEvent(QEnterEvent*) { MouseEnter(); }

void TBoardHighlight::leaveEvent(QEvent*) { MouseLeave(); }

void TBoardHighlight::mousePressEvent(QMouseEvent* event) { pressed_ = event->button() == Qt::LeftButton; }

void TBoardHighlight::mouseReleaseEvent(QMouseEvent* event)
{
    const bool wasPressed = pressed_;
    pressed_ = false;
    if (wasPressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) Click();
}
