// Behaviour of the standard controls that differs from Qt's defaults.
#include "toolkit/StdCtrls.h"

#include "toolkit/Application.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QPainter>
#include <QShortcut>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QTextEdit>
#include <QTimer>
#include <algorithm>

namespace tk {

Label::Label(Component* owner, QWidget* parent) : QLabel(parent), Component(owner)
{
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void Label::setCaption(const QString& caption)
{
    setText(caption);
    if (wordWrap()) return;
    // Measuring the text loads its font, which a label inside a hidden panel may not need for a
    // long while: such a label takes its size when it is first shown.
    if (isVisible()) {
        adjustSize();
    } else {
        sizeToTextPending_ = true;
    }
}

void Label::showEvent(QShowEvent* event)
{
    // A label made word-wrapping since its caption was set keeps the size it was given.
    if (sizeToTextPending_ && !wordWrap()) adjustSize();
    sizeToTextPending_ = false;
    QLabel::showEvent(event);
}

void Label::setBold(bool bold)
{
    QFont f = font();
    f.setBold(bold);
    setFont(f);
}

Button::Button(Component* owner, QWidget* parent) : QPushButton(parent), Component(owner)
{
    setAutoDefault(false);
    connect(this, &QPushButton::clicked, this, [this] { Application::guarded([this] { Click(); }); });
}

namespace {
bool isEnterKey(const QKeyEvent* event)
{
    return (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
           && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

// Paints the text box's frame in the highlight colour while it has the focus, over what the
// style drew, which has no focus mark for a text box.
class FocusFrame : public QObject {
public:
    static constexpr const char* kName = "focus_frame";

    explicit FocusFrame(QAbstractScrollArea* box) : QObject(box), box_(box)
    {
        setObjectName(QString::fromLatin1(kName));
        box->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The focus also leaves as the box is destroyed, when it is a plain QWidget already: only a
        // paint, which never comes then, treats it as the text box it was made as.
        auto* widget = static_cast<QWidget*>(watched);
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) widget->update();
        if (event->type() != QEvent::Paint || painting_ || !widget->hasFocus()) return false;
        QAbstractScrollArea* box = box_;
        // The style's frame first (the event again, passed through), then the mark over it.
        painting_ = true;
        QCoreApplication::sendEvent(box, event);
        painting_ = false;
        QPainter painter(box);
        painter.setPen(QPen(box->palette().color(QPalette::Highlight), 0));
        const QRect frame = box->frameRect();
        for (int ring = 0; ring < std::max(1, box->frameWidth()); ++ring)
            painter.drawRect(frame.adjusted(ring, ring, -1 - ring, -1 - ring));
        return true;
    }

private:
    QAbstractScrollArea* box_;
    bool painting_ = false;
};

void showFocusFrame(QAbstractScrollArea* box)
{
    if (!box->findChild<QObject*>(QString::fromLatin1(FocusFrame::kName), Qt::FindDirectChildrenOnly))
        new FocusFrame(box);
}
} // namespace

bool Button::event(QEvent* event)
{
    // Claimed before the window's shortcuts see it: the focused button, not the default one.
    if (event->type() == QEvent::ShortcutOverride && isEnterKey(static_cast<QKeyEvent*>(event))) {
        event->accept();
        return true;
    }
    return QPushButton::event(event);
}

void Button::keyPressEvent(QKeyEvent* event)
{
    if (!isEnterKey(event)) {
        QPushButton::keyPressEvent(event);
        return;
    }
    if (isEnabled()) click();
    event->accept();
}

void Button::paintEvent(QPaintEvent* event)
{
    QPushButton::paintEvent(event);
    if (!isDefault() || !hasFocus() || !window()->testAttribute(Qt::WA_KeyboardFocusChange)) return;
    QStyleOptionButton button;
    initStyleOption(&button);
    QStyleOptionFocusRect focus;
    focus.initFrom(this);
    focus.rect = style()->subElementRect(QStyle::SE_PushButtonFocusRect, &button, this);
    focus.backgroundColor = palette().color(QPalette::Button);
    QStylePainter painter(this);
    painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
}

void Button::addKey(Qt::Key key, const char* name)
{
    // Forms are not dialogs, so Qt's default-button handling doesn't reach them.
    auto* shortcut = new QShortcut(QKeySequence(key), this, nullptr, nullptr, Qt::WindowShortcut);
    shortcut->setObjectName(QString::fromLatin1(name));
    connect(shortcut, &QShortcut::activated, this, [this] {
        if (isVisible() && isEnabled()) QAbstractButton::click();
    });
}

void Button::setDefault(bool on)
{
    if (on == isDefault()) return;
    QPushButton::setDefault(on);
    if (on) {
        addKey(Qt::Key_Return, "default_return");
        addKey(Qt::Key_Enter, "default_enter");
    } else {
        delete findChild<QShortcut*>(QStringLiteral("default_return"));
        delete findChild<QShortcut*>(QStringLiteral("default_enter"));
    }
}

void Button::setCancel(bool on)
{
    if (cancel_ == on) return;
    cancel_ = on;
    if (on)
        addKey(Qt::Key_Escape, "cancel_escape");
    else
        delete findChild<QShortcut*>(QStringLiteral("cancel_escape"));
}

ComboBox::ComboBox(Component* owner, QWidget* parent) : QComboBox(parent), Component(owner)
{
    setEditable(false);
    setCurrentIndex(-1);
    // `activated` comes only from the user; `currentIndexChanged` would also report code.
    connect(this, &QComboBox::activated, this, [this] { Application::fire(OnChange, this); });
    // A letter typed in the closed list searches its rows through the hidden drop-down, leaving
    // the row it found current there.
    connect(view()->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& row) {
        if (row.isValid() && !view()->isVisible()) clearHiddenRowLater();
    });
}

void ComboBox::hidePopup()
{
    QComboBox::hidePopup();
    // Opening the list makes its row current again.
    clearHiddenRowLater();
}

void ComboBox::clearHiddenRowLater()
{
    QTimer::singleShot(0, this, [this] {
        QItemSelectionModel* rows = view() ? view()->selectionModel() : nullptr;
        if (rows && !view()->isVisible()) rows->clearCurrentIndex();
    });
}

void ComboBox::keyPressEvent(QKeyEvent* event)
{
    constexpr Qt::KeyboardModifiers kCommand = Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier;
    if ((event->modifiers() & kCommand) && !event->text().isEmpty() && event->text().at(0).isPrint()) {
        event->ignore();
        return;
    }
    QComboBox::keyPressEvent(event);
}

Memo::Memo(Component* owner, QWidget* parent) : QPlainTextEdit(parent), Component(owner)
{
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
}

QStringList Memo::Lines() const
{
    const QString text = toPlainText();
    return text.isEmpty() ? QStringList() : text.split('\n');
}

void Memo::setLines(const QStringList& lines) { setPlainText(lines.join('\n')); }

void Memo::addLine(const QString& line)
{
    // The caret stands where the new text goes in, and the new text would take it along.
    const bool atStart = textCursor().atStart();
    appendPlainText(line);
    if (atStart) moveCursor(QTextCursor::Start);
}

void setReadOnlyText(QTextEdit* box)
{
    box->setReadOnly(true);
    box->setTextInteractionFlags(box->textInteractionFlags() | Qt::TextSelectableByMouse
                                 | Qt::TextSelectableByKeyboard);
    box->moveCursor(QTextCursor::Start);
    showFocusFrame(box);
}

void setReadOnlyText(QPlainTextEdit* box)
{
    box->setReadOnly(true);
    box->setTextInteractionFlags(box->textInteractionFlags() | Qt::TextSelectableByMouse
                                 | Qt::TextSelectableByKeyboard);
    box->moveCursor(QTextCursor::Start);
    showFocusFrame(box);
}

StatusBar::StatusBar(Component* owner, QWidget* parent) : QStatusBar(parent), Component(owner) {}

} // namespace tk
