// Accessible interfaces of TBoardHighlight and TThreeJumper.
#include "SetupCtrls/Accessibility.h"

#include "SetupCtrls/BoardHighlight.h"
#include "SetupCtrls/PopupForm.h"
#include "SetupCtrls/ThreeJumper.h"

#include <QAbstractScrollArea>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QLabel>
#include <QTimer>

namespace {

// A circle is pressed in (its popup pinned open) or not: a two-state control, whose state a screen
// reader says as the focus comes to it and as it changes. Orca says that state for toggle buttons
// and check boxes, never for push buttons; Qt 6's bridge has no toggle-button role, so the circle
// reads as a check box.
class CircleAccessible : public QAccessibleWidget {
public:
    explicit CircleAccessible(TBoardHighlight* circle) : QAccessibleWidget(circle, QAccessible::CheckBox) {}

    QString text(QAccessible::Text t) const override
    {
        auto* circle = static_cast<TBoardHighlight*>(widget());
        // The layout may tell the circles of one group apart by the jumpers they lie on.
        switch (t) {
        case QAccessible::Name:
            return circle->accessibleName().isEmpty() ? circle->PopupCaption() : circle->accessibleName();
        case QAccessible::Description:
            return circle->accessibleDescription().isEmpty()
                       ? QStringLiteral("Shows this option's settings; pressing it keeps them open.")
                       : circle->accessibleDescription();
        default: return QAccessibleWidget::text(t);
        }
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.checkable = true;
        const auto* circle = static_cast<TBoardHighlight*>(widget());
        const TBoardHighlight::PopupState popup = circle->popupState();
        s.checked =
            popup == TBoardHighlight::PopupState::Pinned || popup == TBoardHighlight::PopupState::PinnedUntilLeave;
        return s;
    }

    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& action) override
    {
        // What hovering and clicking do together: open the group's popup and keep it open.
        auto* circle = static_cast<TBoardHighlight*>(widget());
        if (action == pressAction()) circle->MenuClick(circle);
    }
};

class JumperAccessible : public QAccessibleWidget {
public:
    explicit JumperAccessible(TThreeJumper* jumper) : QAccessibleWidget(jumper, QAccessible::Button) {}

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name) return jumperPositionInWords(*static_cast<TThreeJumper*>(widget()));
        if (t == QAccessible::Description) return QStringLiteral("Pressing it moves the jumper to the next position.");
        return QAccessibleWidget::text(t);
    }

    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& action) override
    {
        if (action == pressAction()) static_cast<TThreeJumper*>(widget())->Click();
    }
};

// The area inside a text box's frame hands its focus to the text box (its focus proxy), so Qt reads
// it as focused too: a screen reader would find two focused objects where the user has one.
class ViewportAccessible : public QAccessibleWidget {
public:
    explicit ViewportAccessible(QWidget* viewport) : QAccessibleWidget(viewport) {}

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.focusable = false;
        s.focused = false;
        return s;
    }
};

// Orca says a drop-down list's label and role as it takes the focus, and its choice only from its
// description: Qt 6.4's bridge reads no value or selected item of a closed list. The description
// is the choice, set while the list has no focus and as it takes it, before Qt tells of the focus;
// not while it has the focus, nor as it loses it: Qt 6.4 sends a changed description with the list
// itself where the text belongs, and Orca logs "bad content sent to speak()" and an AttributeError
// for every such change on the control it has in focus.
class ChoiceDescription : public QObject {
public:
    explicit ChoiceDescription(QComboBox* list) : QObject(list), list_(list)
    {
        follow();
        list->installEventFilter(this);
        connect(list, &QComboBox::currentTextChanged, this, [this] {
            if (!list_->hasFocus() || arriving_) follow();
        });
    }

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::FocusIn) return false;
        // Qt tells of the focus once the focus change is through, with what its handlers chose
        // (a panel may choose an item as the focus enters it): until then the list is not yet the
        // control a screen reader has in focus.
        arriving_ = true;
        QTimer::singleShot(0, this, [this] { arriving_ = false; });
        follow();
        // Said even when it did not change: a screen reader keeps what it read of an object, and
        // what it read before this description was set would stay; the notice makes it read again.
        QAccessibleEvent changed(list_, QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&changed);
        return false;
    }

private:
    void follow()
    {
        if (list_->accessibleDescription() != list_->currentText())
            list_->setAccessibleDescription(list_->currentText());
    }

    QComboBox* list_;
    bool arriving_ = false;
};

bool isScrollAreaViewport(const QObject* object)
{
    const auto* area = qobject_cast<const QAbstractScrollArea*>(object->parent());
    return area && area->viewport() == object;
}

QAccessibleInterface* createInterface(const QString& className, QObject* object)
{
    if (className == QLatin1String("QWidget") && isScrollAreaViewport(object))
        return new ViewportAccessible(static_cast<QWidget*>(object));
    if (auto* circle = qobject_cast<TBoardHighlight*>(object)) return new CircleAccessible(circle);
    if (auto* jumper = qobject_cast<TThreeJumper*>(object)) return new JumperAccessible(jumper);
    return nullptr;
}

} // namespace

void installSetupAccessibility()
{
    static const bool installed = [] {
        QAccessible::installFactory(createInterface);
        return true;
    }();
    (void)installed;
}

QString jumperPositionInWords(const TThreeJumper& jumper)
{
    switch (jumper.JumperState()) {
    case jsLeft: return QStringLiteral("Jumper on the first and middle pins");
    case jsRight: return QStringLiteral("Jumper on the middle and last pins");
    case jsOpen:
    default: return QStringLiteral("No jumper fitted");
    }
}

void labelForScreenReaders(QWidget* control, const QString& label)
{
    auto* buddy = new QLabel(label, control->parentWidget());
    buddy->setObjectName(control->objectName() + QStringLiteral("ScreenReaderLabel"));
    buddy->setBuddy(control);
    buddy->setVisible(false);
    if (auto* list = qobject_cast<QComboBox*>(control)) new ChoiceDescription(list);
}
