// What a screen reader learns of the self-drawn controls of the main window.
#include "SetupCtrls/BoardHighlight.h"
#include "SetupCtrls/PopupForm.h"
#include "SetupCtrls/ThreeJumper.h"
#include "template/MainForm.h"
#include "toolkit/StdCtrls.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <gtest/gtest.h>

namespace {

TEST(Accessibility, CirclesAreButtonsNamedForTheirOptionAndPressingPins)
{
    TMainForm form;
    QAccessibleInterface* circle = QAccessible::queryAccessibleInterface(form.BufferHighlight);
    ASSERT_NE(circle, nullptr);
    EXPECT_EQ(circle->role(), QAccessible::Button);
    EXPECT_EQ(circle->text(QAccessible::Name), "Buffer Enable");
    EXPECT_EQ(QAccessible::queryAccessibleInterface(form.resistorHighlight)->text(QAccessible::Name),
              "Resistor pull Up/Down");
    EXPECT_FALSE(circle->state().checked);

    circle->actionInterface()->doAction(QAccessibleActionInterface::pressAction());

    EXPECT_TRUE(form.BufferHighlight->Pinned());
    EXPECT_TRUE(circle->state().checked);

    // Checked says that the popup is pinned and shown: once closed, it is not.
    ASSERT_NE(form.BufferHighlight->Popup(), nullptr);
    form.BufferHighlight->Popup()->close();
    EXPECT_FALSE(circle->state().checked);
}

TEST(Accessibility, JumperNamesItsPositionInWordsAndPressingStepsIt)
{
    TMainForm form;
    QAccessibleInterface* jumper = QAccessible::queryAccessibleInterface(form.IJumper);
    ASSERT_NE(jumper, nullptr);
    EXPECT_EQ(jumper->role(), QAccessible::Button);
    const struct {
        TJumperState state;
        const char* words;
    } positions[] = {
        {jsOpen, "No jumper fitted"},
        {jsLeft, "Jumper on the first and middle pins"},
        {jsRight, "Jumper on the middle and last pins"},
    };
    for (const auto& position : positions) {
        form.IJumper->setJumperState(position.state);
        EXPECT_EQ(jumper->text(QAccessible::Name), position.words);
    }

    form.IJumper->setJumperState(jsOpen);
    jumper->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(form.IJumper->JumperState(), jsLeft);
    EXPECT_EQ(form.IBox->currentText(), "Programmable"); // the click handler followed
}

} // namespace
