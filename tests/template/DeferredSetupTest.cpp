// The supporter's set-up on the real main window at its first idle moment: header,
// help and support windows, the help shown by the timer, and its Start button.
#include "SetupCtrls/BoardHighlight.h"
#include "tests/support/MainWindow.h"
#include "toolkit/Application.h"
#include "toolkit/Menu.h"
#include "toolkit/StdCtrls.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFont>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextDocument>
#include <QTextEdit>
#include <ostream>

namespace {

using tests::runPastTimer;
using tests::runUntil;
using tests::runUntilQuiet;
using MainWindow = tests::MainWindowTest;

TEST_F(MainWindow, FirstIdleUnhooksItselfAndBuildsTheHeaderAndTheWindowsOnce)
{
    tk::Application* app = tk::Application::instance();
    // The handler is hooked by the main window's creation, before any set-up has run.
    EXPECT_TRUE(app->hasOnIdle()) << "the create handler hooks the first idle moment";
    EXPECT_EQ(nullptr, main.SetSup->HelpForm());
    showAndSetUp();
    EXPECT_FALSE(app->hasOnIdle());
    // Later idle moments must not repeat the set-up: a second run would add another DisplayPCI
    // entry.
    ASSERT_TRUE(runUntilQuiet());

    tk::Label* header = main.SetSup->HeaderLabel();
    ASSERT_NE(nullptr, header);
    // The header is reachable by its component name as well as through the supporter.
    EXPECT_EQ(header, dynamic_cast<tk::Label*>(main.findComponent("HeaderLabel")));
    EXPECT_EQ(&main, header->owner());
    EXPECT_EQ(main.client(), header->parentWidget());
    // As wide as the client area and starting at its top-left corner.
    EXPECT_EQ(QRect(0, 0, main.clientWidth(), header->height()), header->geometry()) << "along the top edge";
    EXPECT_EQ("Tahoma", header->font().family());
    EXPECT_EQ(18, header->font().pointSize());
    EXPECT_TRUE(header->font().bold());
    EXPECT_TRUE(header->alignment() & Qt::AlignHCenter);
    EXPECT_EQ("No MZ-Trio/Quad/Quint Series Card Found", header->text()) << "the default dump is an empty bus";

    EXPECT_EQ(main.SetSup->HelpForm(), dynamic_cast<THelpForm*>(main.findComponent("HelpForm")));
    EXPECT_EQ(main.SetSup->TechForm(), dynamic_cast<TTechForm*>(main.findComponent("TechForm")));
    EXPECT_EQ(main.SetSup->PCIForm(), dynamic_cast<TPCIForm*>(main.findComponent("PCIForm")));
    EXPECT_EQ(2, main.File1->count()) << "one DisplayPCI entry above Exit: the set-up ran once";
    EXPECT_FALSE(main.SetSup->TechForm()->isVisible());
}

TEST_F(MainWindow, TheLayoutGivesTheSupporterThisBoardsValues)
{
    const TSetupSupporter& sup = *main.SetSup;
    EXPECT_EQ(&main, sup.owner());
    EXPECT_EQ("SetSup", sup.name());
    EXPECT_EQ("Quorin", sup.CompanyName);
    EXPECT_EQ("MZ-Trio/Quad/Quint", sup.CardNameA);
    EXPECT_EQ("MZTrio/Quad/Quint", sup.CardNameB);
    EXPECT_FALSE(sup.UseCardNameB);
    EXPECT_TRUE(sup.MultiPort);
    EXPECT_TRUE(sup.ChangeButtons);
    EXPECT_TRUE(sup.bSeries);
    EXPECT_EQ(8, sup.Channels);
    EXPECT_TRUE(sup.OnGetCardString);
    EXPECT_FALSE(sup.OnBeginCalib());
    EXPECT_FALSE(sup.OnGetCalibString);
    EXPECT_FALSE(sup.OnStartButtonClick);
    EXPECT_FALSE(sup.OnStopButtonClick);
    // const_cast because CalibDisplays cannot be called on a const supporter.
    EXPECT_TRUE(const_cast<TSetupSupporter&>(sup).CalibDisplays().empty());
    EXPECT_FALSE(sup.Calibrating());
}

TEST_F(MainWindow, TheSupportWindowTellsHowToCallInTwoParagraphs)
{
    showAndSetUp();
    TTechForm* tech = main.SetSup->TechForm();
    ASSERT_NE(nullptr, tech);
    EXPECT_EQ("Technical Support", tech->Caption());
    ASSERT_FALSE(main.SetSup->CallHow.isEmpty());

    // Splitting on '\n' gives three lines: the two paragraphs with an empty line between them.
    const QStringList lines = tech->TechMemo->toPlainText().split('\n');
    ASSERT_EQ(3, lines.size()) << tech->TechMemo->toPlainText().toStdString();
    EXPECT_EQ("There are several ways to get technical support. First and fastest is to skim the relevant sections of "
              "the manual. However, some questions require personal assistance, and Quorin stands ready to provide "
              "that help. You can call us "
                  + main.SetSup->CallHow + " for any of your product questions.",
              lines[0]);
    EXPECT_EQ("", lines[1]);
    EXPECT_EQ("In order to provide the best and fastest support possible, we ask that you be at your computer when you "
              "call, and have the Quorin product manual and Software Master CD at hand.",
              lines[2]);
    EXPECT_TRUE(tech->TechMemo->isReadOnly());
    EXPECT_EQ(QSize(313, 130), QSize(tech->clientWidth(), tech->clientHeight()));
    // 120 = (313 - 73) / 2 centres the button, and 105 + 25 = 130 puts its bottom on the client's
    // lower edge.
    EXPECT_EQ(QRect(120, 105, 73, 25), tech->CloseButton->geometry()) << "centred after the fitting";
    EXPECT_TRUE(tech->CloseButton->isCancel());
    EXPECT_EQ(tech->CloseButton, tests::firstInTabOrder(tech));
}

TEST_F(MainWindow, HelpShowsOnceAHundredMillisecondsAfterTheSetUpAndTheTimerStops)
{
    // The create handler's hook, with the state noted the moment the set-up is done.
    struct {
        bool pending, running, visible;
    } atSetUp{};
    QElapsedTimer sinceSetUp;
    // Stands in for the create handler's hook: it runs the same FirstIdle and notes the state
    // right after it.
    tk::Application::instance()->setOnIdle([&](tk::Application* sender, bool& done) {
        main.SetSup->FirstIdle(sender, done);
        sinceSetUp.start();
        atSetUp = {main.SetSup->HelpPending(), main.SetSup->timerRunning(), main.SetSup->HelpForm()->isVisible()};
    });
    showAndSetUp();
    THelpForm* help = main.SetSup->HelpForm();
    EXPECT_TRUE(atSetUp.pending);
    EXPECT_TRUE(atSetUp.running);
    EXPECT_FALSE(atSetUp.visible);

    ASSERT_TRUE(runUntil([&] { return help->isVisible(); }));
    // The help appears only after about one timer period, not on the set-up itself.
    EXPECT_GE(sinceSetUp.elapsed(), 95);
    EXPECT_FALSE(main.SetSup->HelpPending());
    EXPECT_FALSE(main.SetSup->timerRunning());

    help->close();
    // Past a whole period of the supporter's timer, had it been left running.
    ASSERT_TRUE(runPastTimer(TSetupSupporter::kTimerPeriodMs));
    EXPECT_FALSE(help->isVisible()) << "the help is shown once";
}

TEST_F(MainWindow, HelpWindowShowsTheDocumentFormattedAndFitsItsControls)
{
    showAndSetUp();
    THelpForm* help = main.SetSup->HelpForm();
    EXPECT_EQ("Instructions for Settings utility", help->Caption());
    EXPECT_TRUE(help->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ("How to use this program", help->HelpLabel->text());
    EXPECT_EQ("Verdana", help->HelpLabel->font().family());

    QTextDocument* doc = help->HelpRich->document();
    const QTextBlock title = doc->firstBlock();
    EXPECT_EQ("Quorin MZ-Trio/Quad/Quint Series Settings Program", title.text());
    EXPECT_TRUE(title.begin().fragment().charFormat().font().bold());
    const QString shown = doc->toPlainText();
    EXPECT_FALSE(shown.contains("\\rtf1")) << "the document was loaded as plain text";
    EXPECT_FALSE(shown.contains("{\\b"));
    EXPECT_TRUE(shown.contains("Note: Make sure to set the jumpers for each option group"));
    EXPECT_TRUE(shown.contains("click \"Display MZ-Trio/Quad/Quint Cards Installed\" under the File menu."));
    EXPECT_TRUE(help->HelpRich->isReadOnly());
    // The rich view's base colour is a light grey.
    EXPECT_EQ(QColor(221, 221, 221), help->HelpRich->palette().color(QPalette::Base));

    // Fitted to 305 x (130 + 8), then grown for the screen it is on.
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    const QSize client(help->clientWidth(), help->clientHeight());
    EXPECT_EQ(TSetupSupporter::scaledHelpClientSize({305, 138}, screen), client);
    // 24 pixels are kept above the rich view for the label and 41 below it for the Start button.
    EXPECT_EQ(QRect(0, 24, client.width(), client.height() - 24 - 41), help->HelpRich->geometry())
        << "the rich view follows the window on all four sides";

    tk::Button* start = help->StartButton;
    EXPECT_EQ("Start", start->text());
    EXPECT_EQ(QSize(173, 25), start->size());
    // The button's bottom edge sits 8 pixels above the bottom of the client area.
    EXPECT_EQ(client.height() - 8, start->geometry().bottom() + 1) << "kept at the bottom";
    // 2x + width - client width is the left margin minus the right margin, allowed to differ by at
    // most 2 pixels.
    EXPECT_LE(std::abs(2 * start->x() + start->width() - client.width()), 2) << "centred";
    EXPECT_TRUE(start->isDefault());
    EXPECT_TRUE(start->isCancel());
    EXPECT_EQ(start, tests::firstInTabOrder(help));

    ASSERT_TRUE(runUntil([&] { return help->isVisible(); }));
    // Compares the centres of the two frames, checked only after the timer has shown the help.
    const QPoint offCentre = help->frameGeometry().center() - main.frameGeometry().center();
    // To within the frame the desktop adds, which the placing leaves out.
    const QSize frame = help->frameGeometry().size() - help->size();
    EXPECT_LE(std::abs(offCentre.x()), frame.width() / 2 + 1) << "placed centred over the main window";
    EXPECT_LE(std::abs(offCentre.y()), frame.height() / 2 + 1) << "placed centred over the main window";
}

// The four ways the Start button can be triggered from the help window.
enum class StartBy { Click, Return, Enter, Escape };

struct StartCase {
    const char* name;
    StartBy by;
};

void PrintTo(const StartCase& c, std::ostream* os) { *os << c.name; }

class MainWindowStart : public MainWindow, public ::testing::WithParamInterface<StartCase> {};

TEST_P(MainWindowStart, HidesTheHelpAndOpensAndPinsTheBufferEnablePopup)
{
    showAndSetUp();
    THelpForm* help = main.SetSup->HelpForm();
    ASSERT_TRUE(runUntil([&] { return help->isVisible(); }));
    // The help must be the active window with Start focused, so that the keys below reach it.
    help->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(help));
    EXPECT_EQ(help->StartButton, QApplication::focusWidget()) << "first in tab order";

    // Start is both the default and the cancel button, so Return, Enter and Escape act on it like
    // a click.
    switch (GetParam().by) {
    case StartBy::Click: QTest::mouseClick(help->StartButton, Qt::LeftButton); break;
    case StartBy::Return: QTest::keyClick(help, Qt::Key_Return); break;
    case StartBy::Enter: QTest::keyClick(help, Qt::Key_Enter); break;
    case StartBy::Escape: QTest::keyClick(help, Qt::Key_Escape); break;
    }

    EXPECT_FALSE(help->isVisible());
    // The first highlight circle's popup is opened and pinned, so it stays on screen after the
    // mouse moves away.
    TPopupForm* popup = main.BufferHighlight->Popup();
    ASSERT_NE(nullptr, popup);
    EXPECT_EQ("Buffer Enable", popup->Caption());
    EXPECT_TRUE(popup->isVisible());
    EXPECT_TRUE(main.BufferHighlight->Pinned());
    EXPECT_EQ(nullptr, main.IEN0Highlight->Popup()) << "only the first circle is started";
}

const StartCase kStartCases[] = {
    {"ClickOnStart", StartBy::Click},
    {"ReturnKey", StartBy::Return},
    {"EnterKey", StartBy::Enter},
    {"EscapeKey", StartBy::Escape},
};

INSTANTIATE_TEST_SUITE_P(Ways, MainWindowStart, ::testing::ValuesIn(kStartCases), tests::CaseName());

} // namespace
