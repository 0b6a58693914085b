// The MZ-Trio/Quad/Quint main window as its layout builds it, before it is shown:
// every component in its order, with its parent, place, texts and stored settings.
#include "SetupCtrls/BoardHighlight.h"
#include "SetupCtrls/BoardImage.h"
#include "SetupCtrls/RadioPanel.h"
#include "SetupCtrls/SetupSupporter.h"
#include "SetupCtrls/ThreeJumper.h"
#include "template/MainForm.h"
#include "tests/support/MainWindow.h"
#include "toolkit/Application.h"
#include "toolkit/Menu.h"
#include "toolkit/StdCtrls.h"

#include <gtest/gtest.h>

#include <QTest>
#include <algorithm>
#include <typeinfo>

namespace {

// Checks the main window as its layout builds it, before the set-up runs. kTree lists each control
// in creation order, with its dynamic type, the name of its parent and its bounds. The first test
// walks kTree against the window's components() and compares order, type, parent, position and
// size. Further tests check the window's own caption, geometry and menus, and the stored settings
// of the circles, panels, jumpers, lists, labels and memo. The last test opens three popups and
// checks that the panels' children keep their kTree places and fit inside their panels.
struct Placed {
    const char* name;
    const std::type_info& type;
    const char* parent; // component name of the parent control; "" for the main window's client area
    QRect bounds; // left, top, width, height; labels size themselves, so only their place counts
};

// The order of rows matters: a control must appear in components() after the control of the row
// before it. A zero size skips the size check.
const Placed kTree[] = {
    {"BoardImage1", typeid(TBoardImage), "", {96, 242, 662, 261}},
    {"BufferHighlight", typeid(TBoardHighlight), "BoardImage1", {119, 5, 17, 25}},
    {"IEN0Highlight", typeid(TBoardHighlight), "BoardImage1", {138, 5, 17, 25}},
    {"resistorHighlight", typeid(TBoardHighlight), "BoardImage1", {98, 39, 17, 25}},
    {"IEN1Highlight", typeid(TBoardHighlight), "BoardImage1", {245, 5, 17, 25}},
    {"IEN3Highlight", typeid(TBoardHighlight), "BoardImage1", {344, 5, 17, 25}},
    {"IEN4Highlight", typeid(TBoardHighlight), "BoardImage1", {449, 8, 17, 25}},
    {"BoardHighlight1", typeid(TBoardHighlight), "BoardImage1", {548, 10, 17, 25}},
    {"BufferPanel", typeid(TRadioPanel), "", {176, 48, 217, 81}},
    {"BufferJumper", typeid(TThreeJumper), "BufferPanel", {24, 16, 18, 43}},
    {"Label1", typeid(tk::Label), "BufferPanel", {45, 13, 0, 0}},
    {"Label2", typeid(tk::Label), "BufferPanel", {45, 51, 0, 0}},
    {"BufferBox", typeid(tk::ComboBox), "BufferPanel", {80, 24, 129, 21}},
    {"IPanel", typeid(TRadioPanel), "", {544, 24, 209, 169}},
    {"IJumper", typeid(TThreeJumper), "IPanel", {16, 16, 18, 43}},
    {"Label3", typeid(tk::Label), "IPanel", {37, 13, 0, 0}},
    {"Label4", typeid(tk::Label), "IPanel", {37, 52, 0, 0}},
    {"Label5", typeid(tk::Label), "IPanel", {16, 80, 179, 26}},
    {"Label6", typeid(tk::Label), "IPanel", {16, 112, 0, 0}},
    {"Label7", typeid(tk::Label), "IPanel", {16, 128, 0, 0}},
    {"Label8", typeid(tk::Label), "IPanel", {16, 144, 0, 0}},
    {"IBox", typeid(tk::ComboBox), "IPanel", {72, 27, 129, 21}},
    {"ResistorPanel", typeid(TRadioPanel), "", {408, 352, 353, 108}},
    {"Memo1", typeid(tk::Memo), "ResistorPanel", {8, 8, 337, 89}},
};

// Item texts in index order, so that the lists can be compared whole, including their order.
QStringList itemsOf(const QComboBox* box)
{
    QStringList items;
    for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
    return items;
}

class Layout : public tests::MainWindowTest {
protected:
    // Null when no component has that name or the component is not a widget.
    QWidget* control(const char* name) const { return dynamic_cast<QWidget*>(main.findComponent(name)); }
};

TEST_F(Layout, BuildsEveryControlInTheTreesOrderWithItsParentAndPlace)
{
    std::vector<QString> owned;
    for (tk::Component* c : main.components()) owned.push_back(c->name());
    // A name that is not found gives owned.size(), one past the last index.
    auto positionOf = [&](const char* name) { return std::find(owned.begin(), owned.end(), name) - owned.begin(); };

    // Starting at -1 lets the first control sit at index 0.
    long previous = -1;
    for (const Placed& p : kTree) {
        SCOPED_TRACE(p.name);
        QWidget* w = control(p.name);
        ASSERT_NE(nullptr, w) << "the main window owns no control of that name";
        // Type names are compared, so the control must be exactly that type; a subclass fails.
        EXPECT_EQ(std::string(p.type.name()), typeid(*w).name());
        EXPECT_GT(positionOf(p.name), previous) << "created out of the tree's order";
        previous = positionOf(p.name);
        // An empty parent string stands for the client area, as kTree's rows document.
        QWidget* parent = *p.parent ? control(p.parent) : main.client();
        EXPECT_EQ(parent, w->parentWidget());
        EXPECT_EQ(p.bounds.topLeft(), w->pos());
        // Labels size themselves, so their rows carry a zero size and only their place is checked.
        if (!p.bounds.size().isEmpty()) {
            EXPECT_EQ(p.bounds.size(), w->size());
        }
    }
    // The menu and the supporter follow the controls, the supporter last.
    EXPECT_GT(positionOf("MainMenu1"), previous);
    // SetSup must be the very last owned component: with 30 components, its index is 29.
    EXPECT_EQ(long(owned.size()) - 1, positionOf("SetSup"));

    // The board image's children are its circles, in the tree's order (the popups and menus walk them so).
    QStringList circles;
    // Only TBoardHighlight children are collected, so other children of the image do not affect
    // the list; children() keeps the order in which they were added.
    for (QObject* child : main.BoardImage1->children())
        if (auto* circle = qobject_cast<TBoardHighlight*>(child)) circles << circle->name();
    EXPECT_EQ(QStringList({"BufferHighlight", "IEN0Highlight", "resistorHighlight", "IEN1Highlight", "IEN3Highlight",
                           "IEN4Highlight", "BoardHighlight1"}),
              circles);
}

TEST_F(Layout, TheWindowItselfBeforeItIsShown)
{
    EXPECT_EQ("Setup", main.Caption());
    // The geometry is the stored one, since the window has not been shown yet.
    EXPECT_EQ(QRect(177, 89, 812, 612), main.geometry());
    EXPECT_EQ(tk::clWhite, main.Color());
    EXPECT_EQ(8, main.font().pointSize());
    EXPECT_FALSE(main.font().bold());
    EXPECT_EQ(QStringList({"&File", "&Help"}), [&] {
        QStringList captions;
        for (tk::MenuItem* top : main.MainMenu1->items()) captions << top->Caption();
        return captions;
    }()) << "the kind menus come with the circles' first paint";
    ASSERT_EQ(1, main.File1->count());
    EXPECT_EQ("&Exit", main.File1->item(0)->Caption());
    ASSERT_EQ(2, main.Help1->count());
    EXPECT_EQ("H&ow to use this program", main.Help1->item(0)->Caption());
    EXPECT_EQ("&Technical Support", main.Help1->item(1)->Caption());
}

TEST_F(Layout, CirclesPanelsJumpersListsAndLabelsHoldTheirStoredSettings)
{
    // First names where the circles' walk begins, the buffer circle.
    EXPECT_EQ(main.BufferHighlight, main.BoardImage1->First());
    EXPECT_EQ(main.MainMenu1, main.BoardImage1->Menu());
    EXPECT_TRUE(main.BoardImage1->Stretch());
    EXPECT_FALSE(main.BoardImage1->AutoSize());
    EXPECT_TRUE(main.BoardImage1->CenterOnForm());
    // The picture is 600x237 while the image control is 662x261; Stretch scales it to fit.
    EXPECT_EQ(QSize(600, 237), main.BoardImage1->Picture().image().size());

    const struct {
        TBoardHighlight* circle;
        const char* title;
        TRadioPanel* panel;
    } circles[] = {
        {main.BufferHighlight, "&Buffer Enable", main.BufferPanel},
        {main.IEN0Highlight, "&Interrupt Enable", main.IPanel},
        {main.resistorHighlight, "&Resistor pull Up/Down", main.ResistorPanel},
        {main.IEN1Highlight, "&Interrupt Enable", main.IPanel},
        {main.IEN3Highlight, "&Interrupt Enable", main.IPanel},
        {main.IEN4Highlight, "&Interrupt Enable", main.IPanel},
        {main.BoardHighlight1, "&Interrupt Enable", main.IPanel},
    };
    // Circles sharing a panel also share a title: all five interrupt circles open IPanel.
    for (const auto& c : circles) {
        SCOPED_TRACE(c.circle->name().toStdString());
        EXPECT_EQ(c.title, c.circle->Title());
        EXPECT_EQ(c.panel, c.circle->RadioPanel());
        EXPECT_EQ(htSettings, c.circle->HighlightType());
        EXPECT_TRUE(c.circle->CreatePopup());
    }

    for (TRadioPanel* panel : {main.BufferPanel, main.IPanel, main.ResistorPanel}) {
        // isVisibleTo(&main) is false, so each panel is hidden relative to the main window itself.
        EXPECT_FALSE(panel->isVisibleTo(&main)) << panel->name().toStdString() << " is shown only in its popup";
        EXPECT_EQ(bvNone, panel->BevelOuter());
    }
    // Line counts only; the texts are not compared here.
    EXPECT_EQ(1, main.BufferPanel->Lines().size());
    EXPECT_EQ(1, main.IPanel->Lines().size());
    EXPECT_EQ(2, main.ResistorPanel->Lines().size());

    // The two jumpers start in different states and face opposite ways.
    EXPECT_EQ(jsRight, main.BufferJumper->JumperState());
    EXPECT_EQ(otRight, main.BufferJumper->Orientation());
    EXPECT_EQ(jsOpen, main.IJumper->JumperState());
    EXPECT_EQ(otLeft, main.IJumper->Orientation());

    EXPECT_EQ(QStringList({"Always Enabled", "Software Tristated"}), itemsOf(main.BufferBox));
    EXPECT_EQ(QStringList({"Disabled", "Programmable", "Always Enabled"}), itemsOf(main.IBox));
    // An index of -1 means no item is selected.
    EXPECT_EQ(-1, main.BufferBox->currentIndex()) << "no item chosen at start";
    EXPECT_EQ(-1, main.IBox->currentIndex());

    const struct {
        tk::Label* label;
        const char* text;
        bool bold;
    } labels[] = {
        {main.Label1, "TST", true},
        {main.Label2, "BEN", true},
        {main.Label3, "IENx", true},
        {main.Label4, "INPx", true},
        {main.Label5, "Note: The x in IENx and INPx can be 0 to 4 as appropriate.", false},
        {main.Label6, "MZ-Trio: Ports 0,1,2", true},
        {main.Label7, "MZ-Quad: Ports 0,1,2,3", true},
        {main.Label8, "MZ-Quint: Ports 0,1,2,3,4", true},
    };
    // Every label but the note is bold.
    for (const auto& l : labels) {
        EXPECT_EQ(l.text, l.label->text());
        EXPECT_EQ(l.bold, l.label->font().bold()) << l.text;
    }
    EXPECT_TRUE(main.Label5->wordWrap());

    EXPECT_TRUE(main.Memo1->isReadOnly());
    ASSERT_EQ(6, main.Memo1->Lines().size());
    EXPECT_EQ("Please call the number in the help menu \"Technical Support\" to ", main.Memo1->Lines()[4]);
}

// Shown in their popups, the panels' controls keep their layout places, the word-wrapped note its
// layout size, and every control stays inside its panel.
TEST_F(Layout, PanelsShownInTheirPopupsKeepTheirControlsWhereTheLayoutPutThem)
{
    // Removing the idle handler keeps the set-up, which other tests see start at the first idle
    // moment, from running here.
    tk::Application::instance()->setOnIdle(nullptr);
    main.showMaximized();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    // These three circles open the three panels that hold all of kTree's panel children.
    for (TBoardHighlight* circle : {main.BufferHighlight, main.IEN0Highlight, main.resistorHighlight})
        ASSERT_NE(nullptr, openPopup(circle));
    for (const Placed& p : kTree) {
        // Skips the top-level rows and the circles on the board image, leaving only controls
        // inside panels.
        if (!*p.parent || std::string(p.parent) == "BoardImage1") continue;
        SCOPED_TRACE(p.name);
        QWidget* w = control(p.name);
        ASSERT_TRUE(w->isVisible());
        EXPECT_EQ(p.bounds.topLeft(), w->pos());
        if (!p.bounds.size().isEmpty()) {
            EXPECT_EQ(p.bounds.size(), w->size());
        }
        // rect() and geometry() share the parent's coordinates; for example, BufferBox ends at
        // 80+129=209, within BufferPanel's width of 217.
        EXPECT_TRUE(w->parentWidget()->rect().contains(w->geometry())) << "reaches out of its panel";
    }
}

} // namespace
