// The installed-cards part of the set-up on the real main window, with the driver
// library reading fixture dumps: the File-menu entry, the window and the search.
#include "KELDRV/CardIds.h"
#include "KELDRV/KELDRV.h"
#include "KELDRV/LLKELDRV.h"
#include "tests/driver/DriverFixtures.h"
#include "tests/support/MainWindow.h"
#include "toolkit/Menu.h"
#include "toolkit/StdCtrls.h"

#include <gtest/gtest.h>

#include <QTest>
#include <ostream>
#include <vector>

namespace {

using tests::runUntil;
using MainWindow = tests::MainWindowTest;
using tests::driver::useDump;

const QString kFoundHeader = "MZ-Trio/Quad/Quint Series Settings Program";
const QString kNotFoundHeader = "No MZ-Trio/Quad/Quint Series Card Found";

class InstalledCards : public MainWindow {
protected:
    InstalledCards()
    {
        LLKELDRV::ResetBinding();
        // Every call of the card handler is recorded on its way to the main window's own.
        TPCIEvent describe = main.SetSup->OnGetCardString;
        main.SetSup->OnGetCardString = [this, describe](tk::Component* sender, std::int32_t index) {
            EXPECT_EQ(main.SetSup, sender);
            if (asked.empty()) noteStateAtFirstCall();
            asked.push_back(index);
            return describe(sender, index);
        };
    }

    // The binding stays loaded for the whole process: a test after this one would otherwise find the
    // driver a case here chose (one that counts cards the bus does not have) and not load its own.
    ~InstalledCards() override
    {
        TSetupSupporter::loadDriver = &LLKELDRV::LoadDriver;
        LLKELDRV::ResetBinding();
    }

    // The cards are asked for after the other windows and the menu entry exist, and before
    // the header gets its caption and the help is made pending.
    void noteStateAtFirstCall()
    {
        const TSetupSupporter& sup = *main.SetSup;
        EXPECT_NE(nullptr, sup.HelpForm());
        EXPECT_NE(nullptr, sup.TechForm());
        ASSERT_NE(nullptr, sup.HeaderLabel());
        EXPECT_TRUE(sup.HeaderLabel()->text().isEmpty());
        ASSERT_NE(nullptr, sup.PCIForm());
        EXPECT_TRUE(sup.PCIForm()->isVisible());
        EXPECT_EQ("DisplayPCI", main.File1->item(0)->name());
        EXPECT_FALSE(sup.HelpPending());
        EXPECT_FALSE(sup.timerRunning());
    }

    QString memoText() const { return main.SetSup->PCIForm()->PCIMemo->toPlainText(); }

    std::vector<int> asked;
};

struct SearchCase {
    const char* dump;
    const char* memo;
    std::vector<int> asked;
    bool found;
};

void PrintTo(const SearchCase& c, std::ostream* os) { *os << c.dump; }

class InstalledCardsSearch : public InstalledCards, public ::testing::WithParamInterface<SearchCase> {};

TEST_P(InstalledCardsSearch, ListsTheFamilysCardsInIndexOrderOrNoCardFound)
{
    const SearchCase& c = GetParam();
    useDump(c.dump);
    showAndSetUp();
    EXPECT_EQ(QString(c.memo), memoText());
    EXPECT_EQ(c.asked, asked);
    EXPECT_EQ(c.found ? kFoundHeader : kNotFoundHeader, main.SetSup->HeaderLabel()->text());
}

const SearchCase kSearchCases[] = {
    // Two family cards; the network card on the same bus is no card of the driver's.
    {"two_cards.dump", "MZ-Quad\nBase Address: DC00\nMZ-Trio\nBase Address: 1D000", {0, 1}, true},
    // The middle card cannot be queried: its empty text is passed over.
    {"mixed.dump", "MZ-Quad\nBase Address: E800\nMZ-Quint\nBase Address: 0300", {0, 1, 2}, true},
    {"empty.dump", "No Card Found", {}, false},
};

INSTANTIATE_TEST_SUITE_P(Dumps, InstalledCardsSearch, ::testing::ValuesIn(kSearchCases), tests::PrintedName());

TEST_F(InstalledCards, OnlyEmptyTextsMeanNoCardFound)
{
    useDump("two_cards.dump");
    main.SetSup->OnGetCardString = [this](tk::Component*, std::int32_t index) {
        asked.push_back(index);
        return QString();
    };
    showAndSetUp();
    EXPECT_EQ("No Card Found", memoText());
    EXPECT_EQ((std::vector<int>{0, 1}), asked);
    EXPECT_EQ(kNotFoundHeader, main.SetSup->HeaderLabel()->text());
}

TEST_F(InstalledCards, TheWindowAndItsFileMenuEntry)
{
    useDump("two_cards.dump");
    showAndSetUp();
    ASSERT_EQ(2, main.File1->count());
    tk::MenuItem* entry = main.File1->item(0);
    EXPECT_EQ("DisplayPCI", entry->name());
    EXPECT_EQ("Display MZ-Trio/Quad/Quint Cards Installed", entry->Caption());
    EXPECT_EQ(main.File1, entry->owner());
    EXPECT_EQ(main.Exit2, main.File1->item(1));

    TPCIForm* cards = main.SetSup->PCIForm();
    EXPECT_EQ("MZ-Trio/Quad/Quint Cards installed", cards->Caption());
    EXPECT_EQ(&main, cards->owner());
    EXPECT_TRUE(cards->isVisible()) << "shown at once";
    EXPECT_TRUE(cards->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(cards->PCIMemo->isReadOnly());
    EXPECT_EQ("Tahoma", cards->PCIMemo->font().family());
    EXPECT_EQ(10, cards->PCIMemo->font().pointSize());
    EXPECT_TRUE(cards->PCIMemo->font().bold());
    EXPECT_EQ(QRect(8, 8, 305, 89), cards->PCIMemo->geometry());
    EXPECT_EQ(QRect(123, 105, 73, 25), cards->CloseButton->geometry()) << "placed from a new form's width of 320";
    EXPECT_EQ(QSize(313, 130), QSize(cards->clientWidth(), cards->clientHeight()));
    EXPECT_TRUE(cards->CloseButton->isCancel());
    EXPECT_EQ(cards->CloseButton, tests::firstInTabOrder(cards));
}

TEST_F(InstalledCards, CloseEscAndTheCloseBoxHideTheWindowAndTheFileMenuShowsItAgain)
{
    useDump("two_cards.dump");
    showAndSetUpPastTheHelp();
    TPCIForm* cards = main.SetSup->PCIForm();
    tk::MenuItem* entry = main.File1->item(0);
    ASSERT_TRUE(cards->isVisible());

    QTest::mouseClick(cards->CloseButton, Qt::LeftButton);
    EXPECT_FALSE(cards->isVisible());
    entry->Click();
    EXPECT_TRUE(cards->isVisible());

    cards->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(cards));
    QTest::keyClick(cards, Qt::Key_Escape);
    EXPECT_FALSE(cards->isVisible());
    entry->Click();
    EXPECT_TRUE(cards->isVisible());

    cards->close();
    EXPECT_FALSE(cards->isVisible());
    EXPECT_TRUE(main.isVisible()) << "closing the cards window is not closing the program";
    entry->Click();
    EXPECT_TRUE(cards->isVisible());
    EXPECT_EQ(cards, main.SetSup->PCIForm());
    EXPECT_EQ("MZ-Quad\nBase Address: DC00\nMZ-Trio\nBase Address: 1D000", memoText());
}

TEST_F(InstalledCards, ALibraryWithoutGetNumCardsMeansNoCardFoundAndNoCall)
{
    useDump("two_cards.dump");
    TSetupSupporter::loadDriver = [] { LLKELDRV::LoadDriverFrom(DRIVER_WITHOUT_GETNUMCARDS); };
    showAndSetUp();
    EXPECT_EQ(LLKELDRV::EntryCount - 1, LLKELDRV::FilledEntryCount()) << "the test library was bound";
    EXPECT_FALSE(LLKELDRV::EntryFilled(LLKELDRV::Entry::GetNumCards));
    EXPECT_FALSE(LLKELDRV::DriverLoaded());
    EXPECT_EQ("No Card Found", memoText());
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(kNotFoundHeader, main.SetSup->HeaderLabel()->text());
    EXPECT_TRUE(main.SetSup->PCIForm()->isVisible());
    EXPECT_TRUE(runUntil([&] { return main.SetSup->HelpForm()->isVisible(); })) << "the set-up ran to its end";
}

struct MiscountCase {
    const char* count; // what the driver's GetNumCards answers
    std::size_t asked; // how many cards are asked for
    bool found;
};

void PrintTo(const MiscountCase& c, std::ostream* os) { *os << c.count; }

class InstalledCardsMiscounted : public InstalledCards, public ::testing::WithParamInterface<MiscountCase> {};

// A driver that answers no sensible count: nothing negative is asked for, and no more cards than
// a PCI domain can address (256 buses x 32 devices x 8 functions) however many it claims.
TEST_P(InstalledCardsMiscounted, AsksForNoMoreCardsThanABusCanHold)
{
    const MiscountCase& c = GetParam();
    useDump("two_cards.dump");
    ::GetNumCards(); // the loaded driver's QueryCardInfo answers from its latest scan
    ::setenv("MISCOUNTING_KELDRV_CARDS", c.count, 1);
    TSetupSupporter::loadDriver = [] { LLKELDRV::LoadDriverFrom(MISCOUNTING_DRIVER); };
    showAndSetUp();
    ::unsetenv("MISCOUNTING_KELDRV_CARDS");
    ASSERT_TRUE(LLKELDRV::EntryFilled(LLKELDRV::Entry::GetNumCards)) << "the test library was bound";
    ASSERT_EQ(c.asked, asked.size());
    for (std::size_t i = 0; i < asked.size(); ++i) ASSERT_EQ(int(i), asked[i]);
    // The loaded driver's own query still answers for the two cards on the bus.
    EXPECT_EQ(c.found ? "MZ-Quad\nBase Address: DC00\nMZ-Trio\nBase Address: 1D000" : "No Card Found", memoText());
    EXPECT_EQ(c.found ? kFoundHeader : kNotFoundHeader, main.SetSup->HeaderLabel()->text());
}

const MiscountCase kMiscountCases[] = {
    {"-1", 0, false},
    {"0x80000000", 0, false}, // the most negative count
    {"100000", 65536, true},
    {"0x7FFFFFFF", 65536, true},
};

INSTANTIATE_TEST_SUITE_P(Counts, InstalledCardsMiscounted, ::testing::ValuesIn(kMiscountCases), tests::PrintedName());

// Every index the driver is asked about comes back as a card: the list holds the most a bus can have.
TEST_F(InstalledCards, ADriverThatCallsEveryIndexACardFillsTheListOnlyUpToTheBusLimit)
{
    ::setenv("MISCOUNTING_KELDRV_CARDS", "0x7FFFFFFF", 1);
    TSetupSupporter::loadDriver = [] { LLKELDRV::LoadDriverFrom(MISCOUNTING_DRIVER); };
    struct RestoreQuery {
        QueryCardInfoFunction real = TMainForm::queryCardInfo;
        ~RestoreQuery() { TMainForm::queryCardInfo = real; }
    } restore;
    TMainForm::queryCardInfo = [](std::int32_t, std::uint32_t* deviceId, std::uint32_t* base, void*,
                                  void*) -> std::int32_t {
        *deviceId = MZ_QUINT_DEVICE_ID;
        *base = 0x300;
        return 1;
    };
    showAndSetUp();
    ::unsetenv("MISCOUNTING_KELDRV_CARDS");
    EXPECT_EQ(65536u, asked.size());
    EXPECT_EQ(2 * 65536, main.SetSup->PCIForm()->PCIMemo->blockCount());
    EXPECT_EQ(kFoundHeader, main.SetSup->HeaderLabel()->text());
}

TEST_F(InstalledCards, ADriverLibraryThatCannotBeLoadedAtRunTimeMeansNoCardFound)
{
    useDump("two_cards.dump");
    TSetupSupporter::loadDriver = [] { LLKELDRV::LoadDriverFrom("/nonexistent/libKELDRV.so"); };
    showAndSetUp();
    EXPECT_EQ(0u, LLKELDRV::FilledEntryCount());
    EXPECT_EQ("No Card Found", memoText());
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(kNotFoundHeader, main.SetSup->HeaderLabel()->text());
    EXPECT_TRUE(runUntil([&] { return main.SetSup->HelpForm()->isVisible(); })) << "the set-up ran to its end";
}

TEST_F(InstalledCards, TheSetUpBindsTheDriverLibraryOnce)
{
    useDump("two_cards.dump");
    showAndSetUp();
    EXPECT_TRUE(LLKELDRV::DriverLoaded());
    EXPECT_EQ(LLKELDRV::EntryCount, LLKELDRV::LookupCount());
}

} // namespace
