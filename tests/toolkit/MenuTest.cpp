// Menus: the item, not Qt, decides the check mark; insertion at an index and
// freeing an item keep the Qt menu bar and menus in step.
#include "toolkit/Menu.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <memory>

namespace {

QStringList captionsOf(const QWidget* host)
{
    QStringList captions;
    for (const QAction* action : host->actions()) captions << action->text();
    return captions;
}

struct CheckCase {
    const char* name;
    bool checkedBefore;
    bool handlerSets; // the handler toggles the check mark
    bool checkedAfter;
};

// Lists and failures name the case, not its bytes.
void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.name; }

const CheckCase kCheckCases[] = {
    {"CheckedStaysCheckedUntilTheHandlerUnchecks", true, false, true},
    {"CheckedHandlerUnchecks", true, true, false},
    {"UncheckedStaysUnchecked", false, false, false},
    {"UncheckedHandlerChecks", false, true, true},
};

class MenuCheckMark : public ::testing::TestWithParam<CheckCase> {};

TEST_P(MenuCheckMark, IsSetOnlyByTheItem)
{
    const CheckCase& c = GetParam();
    QMenuBar bar; // outlives the owner, as a form's bar outlives what the form owns
    tk::Component owner;
    auto* menu = new tk::MainMenu(&owner);
    menu->attach(&bar);
    auto* settings = new tk::MenuItem(&owner);
    settings->setCaption("&Settings");
    menu->add(settings);
    auto* entry = new tk::MenuItem(&owner);
    entry->setCaption("&Buffer Enable");
    settings->add(entry);
    entry->setChecked(c.checkedBefore);

    int clicks = 0;
    bool seenItem = !c.checkedBefore;
    bool seenAction = !c.checkedBefore;
    entry->OnClick = [&](tk::Component*) {
        ++clicks;
        seenItem = entry->checked();
        seenAction = entry->action()->isChecked();
        if (c.handlerSets) entry->setChecked(!entry->checked());
    };
    entry->action()->trigger(); // as choosing the entry in its menu does

    EXPECT_EQ(1, clicks);
    EXPECT_EQ(c.checkedBefore, seenItem);
    EXPECT_EQ(c.checkedBefore, seenAction);
    EXPECT_EQ(c.checkedAfter, entry->checked());
    EXPECT_EQ(c.checkedAfter, entry->action()->isChecked());
}

INSTANTIATE_TEST_SUITE_P(Menu, MenuCheckMark, ::testing::ValuesIn(kCheckCases), tests::CaseName());

class MenuTree : public ::testing::Test {
protected:
    tk::MenuItem* item(const QString& caption)
    {
        auto* made = new tk::MenuItem(&owner);
        made->setCaption(caption);
        return made;
    }

    // A new entry at the end of the bar.
    tk::MenuItem* addTop(const QString& caption)
    {
        tk::MenuItem* top = item(caption);
        menu->add(top);
        return top;
    }

    QMenuBar bar; // outlives the owner, as a form's bar outlives what the form owns
    tk::Component owner;
    tk::MainMenu* menu = new tk::MainMenu(&owner);
};

TEST_F(MenuTree, InsertAtAnIndexOrdersTheBarAndTheMenus)
{
    menu->attach(&bar);
    tk::MenuItem* file = addTop("&File");
    tk::MenuItem* help = addTop("&Help");
    menu->insert(menu->indexOf(help), item("&Settings"));
    menu->insert(menu->indexOf(help), item("&Options"));
    EXPECT_EQ(QStringList({"&File", "&Settings", "&Options", "&Help"}), captionsOf(&bar));

    file->add(item("&Exit"));
    file->insert(0, item("Display MZ-Trio/Quad/Quint Cards Installed"));
    file->insert(1, item("-"));
    ASSERT_NE(nullptr, file->submenu());
    EXPECT_EQ(QStringList({"Display MZ-Trio/Quad/Quint Cards Installed", "-", "&Exit"}), captionsOf(file->submenu()));
    EXPECT_EQ(3, file->count());
    EXPECT_EQ(2, file->indexOf(file->item(2)));
}

TEST_F(MenuTree, ItemsAddedBeforeTheBarIsAttachedAppearInOrder)
{
    addTop("&File");
    addTop("&Help");
    menu->insert(1, item("&Settings"));
    menu->attach(&bar);
    EXPECT_EQ(QStringList({"&File", "&Settings", "&Help"}), captionsOf(&bar));
}

TEST_F(MenuTree, FreeingAnItemRemovesItsAction)
{
    menu->attach(&bar);
    tk::MenuItem* file = addTop("&File");
    tk::MenuItem* settings = addTop("&Settings");
    addTop("&Help");
    tk::MenuItem* exit = item("&Exit");
    file->add(item("Display Cards Installed"));
    file->add(exit);
    settings->add(item("&Buffer Enable"));

    delete exit;
    EXPECT_EQ(QStringList({"Display Cards Installed"}), captionsOf(file->submenu()));
    EXPECT_EQ(1, file->count());

    delete settings;
    EXPECT_EQ(QStringList({"&File", "&Help"}), captionsOf(&bar));
    EXPECT_EQ(2, menu->count());
}

} // namespace
