// Behaviour of the standard controls that differs from Qt's defaults.
#include "toolkit/StdCtrls.h"

#include "toolkit/Application.h"

#include <QKeyEvent>
#include <QShortcut>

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

void Memo::addLine(const QString& line) { appendPlainText(line); }

StatusBar::StatusBar(Component* owner, QWidget* parent) : QStatusBar(parent), Component(owner) {}

} // namespace tk
