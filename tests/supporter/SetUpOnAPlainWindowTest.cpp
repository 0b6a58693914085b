// The deferred set-up on main windows unlike this board's: without a File menu,
// in design mode, and with board images at different places for the Start button.
#include "SetupCtrls/BoardImage.h"
#include "SetupCtrls/SetupForms.h"
#include "SetupCtrls/SetupSupporter.h"
#include "tests/support/TestSupport.h"
#include "toolkit/Form.h"
#include "toolkit/Menu.h"
#include "toolkit/StdCtrls.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <ostream>
#include <vector>

namespace {

// A board image that notes the messages it is sent before handling them.
class RecordingBoard : public TBoardImage {
public:
    using TBoardImage::TBoardImage;
    // One record per message event, copying the number and both parameters so they can still be
    // checked after the board has handled the event.
    struct Message {
        unsigned number;
        std::uintptr_t wParam;
        std::intptr_t lParam;
    };
    // Messages in arrival order; a board that the Start button did not address keeps this empty.
    std::vector<Message> received;

    // Only events of the toolkit's message type are recorded, and every event still goes on to the
    // base class, so recording leaves the board's own handling as it was.
    bool event(QEvent* event) override
    {
        if (event->type() == tk::MessageEvent::messageType()) {
            const auto* message = static_cast<const tk::MessageEvent*>(event);
            received.push_back({message->message, message->wParam, message->lParam});
        }
        return TBoardImage::event(event);
    }
};

// A bare form with a supporter and no menu, board images or driver; each test adds only the pieces
// it is about.
class PlainWindow : public ::testing::Test {
protected:
    PlainWindow()
    {
        // Card name A is the one the header caption reads back in these tests, since UseCardNameB
        // stays false.
        sup->CardNameA = "MZ-Trio/Quad/Quint";
        // No driver library: the entry for GetNumCards stays empty and no card is found.
        TSetupSupporter::loadDriver = [] {};
    }
    // Puts back the loader saved in previousLoadDriver, so later tests in the process get the real
    // driver loading again.
    ~PlainWindow() override { TSetupSupporter::loadDriver = previousLoadDriver; }

    // The window shown and set up, and the help shown over it, as at the program's start.
    THelpForm* showTheHelp()
    {
        // The window is shown before the set-up runs, and the help is then shown directly instead
        // of waiting for the supporter's timer tick.
        window.show();
        sup->DeferredSetup();
        THelpForm* help = sup->HelpForm();
        help->show();
        return help;
    }

    // Member initializers run before the constructor body, so this captures the loader in place
    // before the constructor overwrites it.
    void (*previousLoadDriver)() = TSetupSupporter::loadDriver;
    // Declared before sup, because members are initialized in declaration order and sup's
    // initializer needs the window's address.
    tk::Form window; // the application's main window
    TSetupSupporter* sup = new TSetupSupporter(&window);
};

// A label and a board inside a holder widget come first, so the button must skip a non-board child
// and a board that is not a direct child, and then choose `first` over `second` by their order
// among the direct children.
TEST_F(PlainWindow, StartSendsTheStartMessageToTheFirstDirectChildBoardImageOnly)
{
    new tk::Label(&window, window.client());
    auto* holder = new QWidget(window.client());
    auto* nested = new RecordingBoard(&window, holder);
    auto* first = new RecordingBoard(&window, window.client());
    auto* second = new RecordingBoard(&window, window.client());
    THelpForm* help = showTheHelp();

    // No event loop runs between the click and the checks, so the message is expected to arrive
    // during the click itself.
    help->StartButton->click();
    EXPECT_FALSE(help->isVisible());
    ASSERT_EQ(1u, first->received.size());
    // The message number and both zero parameters are compared as raw values.
    EXPECT_EQ(0x4A2u, first->received[0].number);
    EXPECT_EQ(0u, first->received[0].wParam);
    EXPECT_EQ(0, first->received[0].lParam);
    EXPECT_TRUE(second->received.empty());
    EXPECT_TRUE(nested->received.empty()) << "only direct children of the main window count";
}

// With no board image among the children there is nothing to send, but Start must still hide the
// help.
TEST_F(PlainWindow, WithoutABoardImageStartOnlyHidesTheHelp)
{
    THelpForm* help = showTheHelp();
    help->StartButton->click();
    EXPECT_FALSE(help->isVisible());
}

// OnGetCardString is assigned on purpose: without design mode it would make the set-up build the
// cards window, so its absence here is due to design mode alone.
TEST_F(PlainWindow, InDesignModeTheSetUpDoesNothing)
{
    sup->setDesigning(true);
    sup->OnGetCardString = [](tk::Component*, std::int32_t) { return QString("card"); };
    sup->DeferredSetup();
    EXPECT_EQ(nullptr, sup->HeaderLabel());
    EXPECT_EQ(nullptr, sup->HelpForm());
    EXPECT_EQ(nullptr, sup->TechForm());
    EXPECT_EQ(nullptr, sup->PCIForm());
    EXPECT_FALSE(sup->HelpPending());
    EXPECT_FALSE(sup->timerRunning());
    // A count of one shows that the set-up added no header, form or other component to the window.
    EXPECT_EQ(1u, window.components().size()) << "only the supporter itself";
}

// The File menu starts empty, so a count of 0 afterwards means no DisplayPCI entry was inserted,
// and the header takes its "Settings Program" form although no driver was loaded.
TEST_F(PlainWindow, WithoutOnGetCardStringThereIsNoCardsWindowAndTheHeaderSaysFound)
{
    auto* menu = new tk::MainMenu(&window);
    auto* file = new tk::MenuItem(&window);
    file->setCaption("&File");
    menu->add(file);
    window.setMenu(menu);
    sup->DeferredSetup();
    EXPECT_EQ(nullptr, sup->PCIForm());
    EXPECT_EQ(0, file->count());
    EXPECT_EQ("MZ-Trio/Quad/Quint Series Settings Program", sup->HeaderLabel()->text());
}

// The top-level captions of the main window's menu, or none for a window without one.
struct MenuCase {
    const char* name;
    std::vector<const char*> captions;
    // Index into captions; with -1 every top item must keep only its Exit entry.
    int fileWithEntry; // index of the item that gets the entry, -1 for none
};

// Lets test listings show the case by its name instead of its bytes.
void PrintTo(const MenuCase& c, std::ostream* os) { *os << c.name; }

// "File", "&file" and "F&ile" differ from "&File" only in the ampersand or in case, so none of
// them may get the entry; in the last case the second "&File" (index 2) must be left alone.
const MenuCase kMenuCases[] = {
    {"NoMainMenu", {}, -1},
    {"CaptionMustMatchExactly", {"&Edit", "File", "&file", "F&ile"}, -1},
    {"FirstFileMenuOnly", {"&Edit", "&File", "&File"}, 1},
};

class PlainWindowMenus : public PlainWindow, public ::testing::WithParamInterface<MenuCase> {};

// Every top item gets an Exit entry first, so the check can tell an entry inserted above Exit
// (index 0) from one appended after it.
TEST_P(PlainWindowMenus, TheEntryGoesAboveTheFirstFileMenusEntriesAndTheWindowIsBuiltAnyway)
{
    const MenuCase& c = GetParam();
    std::vector<tk::MenuItem*> tops;
    if (!c.captions.empty()) {
        auto* menu = new tk::MainMenu(&window);
        for (const char* caption : c.captions) {
            auto* top = new tk::MenuItem(&window);
            top->setCaption(caption);
            auto* exit = new tk::MenuItem(&window);
            exit->setCaption("&Exit");
            top->add(exit);
            menu->add(top);
            tops.push_back(top);
        }
        window.setMenu(menu);
    }
    std::vector<int> asked;
    // Records every index the supporter asks about; the list must stay empty because, with no
    // GetNumCards, no card index is ever queried.
    sup->OnGetCardString = [&](tk::Component*, std::int32_t index) {
        asked.push_back(index);
        return QString("card");
    };
    window.show();
    sup->DeferredSetup();

    for (int i = 0; i < int(tops.size()); ++i) {
        tk::MenuItem* top = tops[std::size_t(i)];
        if (i != c.fileWithEntry) {
            EXPECT_EQ(1, top->count()) << c.captions[std::size_t(i)];
            continue;
        }
        ASSERT_EQ(2, top->count());
        EXPECT_EQ("DisplayPCI", top->item(0)->name());
        EXPECT_EQ(top, top->item(0)->owner());
        EXPECT_EQ("Display MZ-Trio/Quad/Quint Cards Installed", top->item(0)->Caption());
        EXPECT_EQ("&Exit", top->item(1)->Caption());
    }
    ASSERT_NE(nullptr, sup->PCIForm());
    EXPECT_TRUE(sup->PCIForm()->isVisible());
    // The cards window is still built and shown, and it says no card was found.
    EXPECT_EQ("No Card Found", sup->PCIForm()->PCIMemo->toPlainText()) << "no GetNumCards to ask";
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ("No MZ-Trio/Quad/Quint Series Card Found", sup->HeaderLabel()->text());
}

INSTANTIATE_TEST_SUITE_P(Menus, PlainWindowMenus, ::testing::ValuesIn(kMenuCases), tests::CaseName());

} // namespace
