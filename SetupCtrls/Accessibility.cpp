// Accessible interfaces of TBoardHighlight, TThreeJumper and the drop-down lists.
#include "SetupCtrls/Accessibility.h"

#include "SetupCtrls/BoardHighlight.h"
#include "SetupCtrls/PopupForm.h"
#include "SetupCtrls/ThreeJumper.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QLabel>
#include <algorithm>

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

// A closed drop-down list tells its choice as its text, which Orca reads as the list's value (as it
// comes to the list, and as the list's drop-down closes with the choice made): Qt 6.4's own
// interface gives a closed list no text and its bridge no selection, so Orca found no value.
// The rest is what Qt's own does: named by the choice (labelled by its buddy label), the drop-down's
// rows its one child, and pressing it opens or closes the drop-down. No description changes as the
// choice does: Qt 6.4 sends a changed description with the list itself where the text belongs, which
// Orca logs as an error.
class ChoiceListAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit ChoiceListAccessible(QComboBox* list) : QAccessibleWidget(list, QAccessible::ComboBox) {}

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    int childCount() const override { return 1; }
    QAccessibleInterface* child(int index) const override
    {
        return index == 0 ? QAccessible::queryAccessibleInterface(list()->view()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        return child && child->object() == list()->view() ? 0 : -1;
    }

    QString text(QAccessible::Text t) const override
    {
        if ((t == QAccessible::Name || t == QAccessible::Value) && !list()->currentText().isEmpty())
            return list()->currentText();
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.expandable = true;
        s.expanded = list()->view()->isVisible();
        return s;
    }

    QStringList actionNames() const override { return {showMenuAction(), pressAction()}; }
    void doAction(const QString& action) override
    {
        if (action != showMenuAction() && action != pressAction()) return;
        if (list()->view()->isVisible())
            list()->hidePopup();
        else
            list()->showPopup();
    }

    // The choice as a read-only text without a caret.
    QString text(int startOffset, int endOffset) const override
    {
        const QString choice = list()->currentText();
        if (endOffset < 0 || endOffset > choice.size()) endOffset = int(choice.size());
        startOffset = std::clamp(startOffset, 0, endOffset);
        return choice.mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return int(list()->currentText().size()); }
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    void selection(int, int* startOffset, int* endOffset) const override { *startOffset = *endOffset = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int, int* startOffset, int* endOffset) const override
    {
        *startOffset = 0;
        *endOffset = characterCount();
        return {};
    }

private:
    QComboBox* list() const { return static_cast<QComboBox*>(widget()); }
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
    if (auto* list = qobject_cast<QComboBox*>(object); list && !list->isEditable())
        return new ChoiceListAccessible(list);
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
    // Before a screen reader first asks for the control: Qt keeps the interface it made first.
    installSetupAccessibility();
    auto* buddy = new QLabel(label, control->parentWidget());
    buddy->setObjectName(control->objectName() + QStringLiteral("ScreenReaderLabel"));
    buddy->setBuddy(control);
    buddy->setVisible(false);
}
