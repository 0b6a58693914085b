// The standard controls as components: label, button, drop-down list, memo and
// status bar, each with an owner and a name and the events the layouts bind.
#pragma once

#include "toolkit/Component.h"
#include "toolkit/Events.h"

#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QStringList>

class QTextEdit;

namespace tk {

class Label : public QLabel, public Component {
    Q_OBJECT
public:
    explicit Label(Component* owner, QWidget* parent = nullptr);
    // Labels size themselves to their text unless word-wrapped.
    void setCaption(const QString& caption);
    void setBold(bool bold);

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool sizeToTextPending_ = false;
};

class Button : public QPushButton, public Component {
    Q_OBJECT
public:
    explicit Button(Component* owner, QWidget* parent = nullptr);
    // Enter clicks the default button of a window; Esc clicks its cancel button.
    void setDefault(bool on);
    void setCancel(bool on);
    bool isCancel() const { return cancel_; }
    // Runs the click action, as a click on the button does.
    void Click()
    {
        if (OnClick) OnClick(this);
    }
    NotifyEvent OnClick;

protected:
    // Enter presses the focused button, in every window: our forms are not dialogs, so Qt
    // presses a focused button only with Space, and a window's default button would take
    // Enter before the button that has the focus.
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // A default button looks the same with the focus as without in Qt's Fusion style: it gets the
    // style's focus frame.
    void paintEvent(QPaintEvent* event) override;

private:
    void addKey(Qt::Key key, const char* name);
    bool cancel_ = false;
};

// A drop-down list that reports only the user's choices, never a value set by code.
class ComboBox : public QComboBox, public Component {
    Q_OBJECT
public:
    explicit ComboBox(Component* owner, QWidget* parent = nullptr);
    int itemIndex() const { return currentIndex(); }
    void setItemIndex(int index) { setCurrentIndex(index); }
    NotifyEvent OnChange;

    // The closed list's current row would read to a screen reader as focused beside the real
    // focus, once the list has been open: it has none while the list is closed.
    void hidePopup() override;

protected:
    // Keys with Alt, Ctrl or Meta are the window's (menus, shortcuts), never a search for a choice.
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Takes the current row from the hidden drop-down once what made it current is through:
    // Enter in the drop-down chooses its current row after closing it.
    void clearHiddenRowLater();
};

class Memo : public QPlainTextEdit, public Component {
    Q_OBJECT
public:
    explicit Memo(Component* owner, QWidget* parent = nullptr);
    QStringList Lines() const;
    void setLines(const QStringList& lines);
    // Adds a line at the end; a caret at the start stays there.
    void addLine(const QString& line);
};

// Makes a text box read-only yet walkable from the keyboard: a caret the arrow keys move,
// starting at the top, so that a screen reader reads it line by line and its text can be
// selected and copied; and a frame in the highlight colour while it has the focus, as Qt's
// styles draw no focus mark on a text box and a read-only one shows no blinking caret.
void setReadOnlyText(QTextEdit* box);
void setReadOnlyText(QPlainTextEdit* box);

class StatusBar : public QStatusBar, public Component {
    Q_OBJECT
public:
    explicit StatusBar(Component* owner, QWidget* parent = nullptr);
};

} // namespace tk
