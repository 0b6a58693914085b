// Accessible interfaces of TBoardHighlight and TThreeJumper.
#include "SetupCtrls/Accessibility.h"

#include "SetupCtrls/BoardHighlight.h"
#include "SetupCtrls/PopupForm.h"
#include "SetupCtrls/ThreeJumper.h"

#include <QAccessibleWidget>
#include <QLabel>

namespace {

class CircleAccessible : public QAccessibleWidget {
public:
    explicit CircleAccessible(TBoardHighlight* circle) : QAccessibleWidget(circle, QAccessible::Button) {}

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

QAccessibleInterface* createInterface(const QString&, QObject* object)
{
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
}
