// The main window on a real X server, as the program runs it: the deferred
// set-up, the installed-cards window, the help window and its Start button.
#include "SetupCtrls/BoardHighlight.h"
#include "SetupCtrls/PopupForm.h"
#include "SetupCtrls/SetupForms.h"
#include "SetupCtrls/SetupSupporter.h"
#include "template/MainForm.h"
#include "tests/support/TestSupport.h"
#include "toolkit/Application.h"
#include "toolkit/Menu.h"
#include "toolkit/StdCtrls.h"

#include <QGuiApplication>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class SessionOnXServer : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "run under xvfb-run with QT_QPA_PLATFORM=xcb";
        form = std::make_unique<TMainForm>();
        form->showMaximized();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    }

    std::unique_ptr<TMainForm> form;
};

TEST_F(SessionOnXServer, InstalledCardsWindowListsBothCardsOfTheDump)
{
    ASSERT_TRUE(tests::runUntil([&] { return form->SetSup->PCIForm() != nullptr; }));
    TPCIForm* cards = form->SetSup->PCIForm();
    EXPECT_TRUE(cards->isVisible());
    EXPECT_EQ(cards->Caption(), "MZ-Trio/Quad/Quint Cards installed");
    EXPECT_EQ(cards->PCIMemo->toPlainText(), "MZ-Quad\nBase Address: DC00\nMZ-Trio\nBase Address: 1D000");
    EXPECT_EQ(form->SetSup->HeaderLabel()->text(), "MZ-Trio/Quad/Quint Series Settings Program");
    EXPECT_EQ(form->File1->item(0)->Caption(), "Display MZ-Trio/Quad/Quint Cards Installed");
}

TEST_F(SessionOnXServer, HelpOpensAfterStartAndItsStartButtonPinsBufferEnable)
{
    ASSERT_TRUE(tests::runUntil([&] { return form->SetSup->HelpForm() && form->SetSup->HelpForm()->isVisible(); }));
    EXPECT_FALSE(form->SetSup->HelpPending());
    EXPECT_FALSE(form->SetSup->timerRunning());

    form->SetSup->HelpForm()->StartButton->click();

    EXPECT_FALSE(form->SetSup->HelpForm()->isVisible());
    TPopupForm* popup = form->BufferHighlight->Popup();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->Caption(), "Buffer Enable");
    EXPECT_TRUE(popup->isVisible());
    EXPECT_TRUE(form->BufferHighlight->Pinned());
    EXPECT_TRUE(form->BufferHighlight->Lit());
    EXPECT_TRUE(tests::runUntil([&] { return form->BufferHighlight->PopupActive(); }));
    EXPECT_EQ(form->BufferBox->currentText(), "Always Enabled");
}

} // namespace
