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
};

class Memo : public QPlainTextEdit, public Component {
    Q_OBJECT
public:
    explicit Memo(Component* owner, QWidget* parent = nullptr);
    QStringList Lines() const;
    void setLines(const QStringList& lines);
    void addLine(const QString& line);
};

class StatusBar : public QStatusBar, public Component {
    Q_OBJECT
public:
    explicit StatusBar(Component* owner, QWidget* parent = nullptr);
};

} // namespace tk
