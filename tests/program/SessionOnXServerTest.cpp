// The main window on a real X server, as the program runs it: the deferred
// set-up, the installed-cards window, the help window and its Start button;
// and a window that takes the work area itself while no window manager runs.
#include "SetupCtrls/BoardHighlight.h"
#include "SetupCtrls/PopupForm.h"
#include "SetupCtrls/SetupForms.h"
#include "SetupCtrls/SetupSupporter.h"
#include "template/MainForm.h"
#include "tests/program/XRoundTrips.h"
#include "tests/support/TestSupport.h"
#include "toolkit/Application.h"
#include "toolkit/Form.h"
#include "toolkit/Menu.h"
#include "toolkit/StdCtrls.h"
#include "toolkit/wm/ManagerQuirks.h"
#include "toolkit/wm/WindowManager.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QtGui/qguiapplication_platform.h>
#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

// Last: Xlib's macros (None, Bool, Status) would clash with names in the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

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

// What tells the program that a window manager runs: a check window on the root window that names
// itself. Announced while this lives, with no manager behind it to move or frame anything.
class AnnouncedWindowManager {
public:
    explicit AnnouncedWindowManager(const char* name = nullptr)
        : dpy_(qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->display()),
          check_(XCreateSimpleWindow(dpy_, DefaultRootWindow(dpy_), -10, -10, 1, 1, 0, 0, 0)),
          property_(XInternAtom(dpy_, "_NET_SUPPORTING_WM_CHECK", False))
    {
        if (name) rename(name);
        for (const Window on : {check_, DefaultRootWindow(dpy_)})
            XChangeProperty(dpy_, on, property_, XA_WINDOW, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(&check_), 1);
        XSync(dpy_, False);
    }
    // What a manager does as it restores a window: the maximised state taken off it.
    void restore(WId window)
    {
        XDeleteProperty(dpy_, Window(window), XInternAtom(dpy_, "_NET_WM_STATE", False));
        XSync(dpy_, False);
    }
    void rename(const char* name)
    {
        XChangeProperty(dpy_, check_, XInternAtom(dpy_, "_NET_WM_NAME", False), XInternAtom(dpy_, "UTF8_STRING", False),
                        8, PropModeReplace, reinterpret_cast<const unsigned char*>(name), int(strlen(name)));
        XSync(dpy_, False);
    }
    ~AnnouncedWindowManager()
    {
        XDeleteProperty(dpy_, DefaultRootWindow(dpy_), property_);
        XDestroyWindow(dpy_, check_);
        XSync(dpy_, False);
    }
    AnnouncedWindowManager(const AnnouncedWindowManager&) = delete;
    AnnouncedWindowManager& operator=(const AnnouncedWindowManager&) = delete;

private:
    Display* dpy_;
    Window check_;
    Atom property_;
};

std::string text(QRect r)
{
    return std::to_string(r.width()) + " x " + std::to_string(r.height()) + " at " + std::to_string(r.x()) + ", "
           + std::to_string(r.y());
}

// Maximised with no manager, a window takes the work area itself; shown again, it takes it again. A manager
// that comes later and restores it must give it the size it had before the first time, not the work area.
TEST(WorkAreaWithoutAManager, RestoredLaterItGetsTheSizeFromBeforeTheFirstFill)
{
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "run under xvfb-run with QT_QPA_PLATFORM=xcb";
    ASSERT_FALSE(tk::wm::windowManagerRunning()) << "run on an X server without a window manager";
    const QRect own(100, 120, 400, 300);
    tk::Form form;
    form.setCaption("Fills the work area");
    form.setGeometry(own);
    form.showMaximized();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    const QRect workArea = form.screen()->availableGeometry();
    ASSERT_NE(own.size(), workArea.size());
    ASSERT_TRUE(tests::runUntil([&] { return form.geometry() == workArea; }))
        << "maximised, the window is " << text(form.geometry()) << ", not the work area " << text(workArea);

    form.hide();
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    ASSERT_TRUE(form.isMaximized());
    ASSERT_TRUE(tests::runUntil([&] { return form.geometry() == workArea; }))
        << "shown again, the window is " << text(form.geometry()) << ", not the work area " << text(workArea);

    AnnouncedWindowManager manager;
    // The program learns of a manager from the server's notice, as any change on the desktop.
    ASSERT_TRUE(tests::runUntil([] { return tk::wm::windowManagerRunning(); }));
    // The manager's part first: the server's state says restored.
    manager.restore(form.winId());
    form.showNormal();
    EXPECT_TRUE(tests::runUntil([&] { return form.size() == own.size(); }, 2000))
        << "restored, the window is " << text(form.geometry()) << ", not " << text(own);
}

// What the program knows of the manager, asked once per manager, follows one that comes, renames
// itself and goes.
TEST(ManagerKnown, FollowsAManagerThatComesRenamesItselfAndGoes)
{
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "run under xvfb-run with QT_QPA_PLATFORM=xcb";
    const tk::Form form; // its watcher tells the changes
    // A manager announced by an earlier test has gone once its going has been heard.
    ASSERT_TRUE(tests::runUntil([] { return !tk::wm::windowManagerRunning(); }))
        << "run on an X server without a window manager";
    EXPECT_EQ(tk::wm::windowManagerName(), "");
    {
        AnnouncedWindowManager manager("Fluxbox");
        EXPECT_TRUE(tests::runUntil([] { return tk::wm::windowManagerName() == "Fluxbox"; }))
            << "the manager that came is \"" << tk::wm::windowManagerName().toStdString() << "\"";
        manager.rename("i3");
        EXPECT_TRUE(tests::runUntil([] { return tk::wm::windowManagerName() == "i3"; }))
            << "the manager renamed itself, and is still \"" << tk::wm::windowManagerName().toStdString() << "\"";
    }
    EXPECT_TRUE(tests::runUntil([] { return !tk::wm::windowManagerRunning(); })) << "the manager that went still runs";
    EXPECT_EQ(tk::wm::windowManagerName(), "");
}

// A popup shown again on hover waits on the server no more often than a bare Qt tool window shown
// the same way: nothing of the manager is asked again on a showing.
TEST_F(SessionOnXServer, PopupShownAgainWaitsOnTheServerNoMoreThanABareToolWindow)
{
    ASSERT_TRUE(xroundtrips::counting()) << "the test cannot count the waits for the server";
    // Closed as the popup is: Qt makes a closed window's native window anew when it shows again.
    QWidget bare(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint);
    bare.setGeometry(100, 100, 219, 215);
    bare.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bare));
    bare.close();
    ASSERT_TRUE(tests::runUntil([&] { return !bare.isVisible(); }));
    QCoreApplication::processEvents();
    long before = xroundtrips::count();
    bare.show();
    bare.raise();
    bare.activateWindow();
    const long bareShowing = xroundtrips::count() - before;
    bare.close();

    // Under each manager the program answers on a showing (announced only: the quirks follow the name).
    TBoardHighlight* circle = form->BufferHighlight;
    for (const char* name : {"", "Openbox", "KWin", "Fluxbox"}) {
        std::optional<AnnouncedWindowManager> manager;
        if (*name) {
            manager.emplace(name);
            ASSERT_TRUE(tests::runUntil([&] { return tk::wm::windowManagerName() == name; }));
        }
        circle->MouseEnter();
        TPopupForm* popup = circle->Popup();
        ASSERT_NE(popup, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(popup));
        popup->close();
        ASSERT_TRUE(tests::runUntil([&] { return !popup->isVisible(); }));
        QCoreApplication::processEvents();
        before = xroundtrips::count();
        circle->MouseEnter();
        const long showing = xroundtrips::count() - before;
        ASSERT_TRUE(popup->isVisible());
        EXPECT_LE(showing, bareShowing) << "shown again under " << (*name ? name : "no manager")
                                        << ", the popup waited " << showing << " times for the server, a bare "
                                        << "tool window " << bareShowing << " times";
        popup->close();
        ASSERT_TRUE(tests::runUntil([&] { return !popup->isVisible(); }));
    }
}

// The names of the atoms a window's ATOM-typed property holds, in their order.
std::vector<std::string> atomNames(const QWidget& window, const char* property)
{
    Display* dpy = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->display();
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    std::vector<std::string> names;
    if (XGetWindowProperty(dpy, Window(window.winId()), XInternAtom(dpy, property, False), 0, 64, False, XA_ATOM, &type,
                           &format, &count, &after, &data)
            == Success
        && data && format == 32)
        for (unsigned long i = 0; i < count; ++i) {
            char* name = XGetAtomName(dpy, reinterpret_cast<Atom*>(data)[i]);
            names.emplace_back(name ? name : "");
            if (name) XFree(name);
        }
    if (data) XFree(data);
    return names;
}

bool holds(const std::vector<std::string>& names, const char* name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

// A popup has no taskbar button or pager entry of its own, shown first or again (Qt makes a closed
// window's native window anew).
TEST_F(SessionOnXServer, PopupSkipsTaskbarAndPagerEachTimeItShows)
{
    TBoardHighlight* circle = form->BufferHighlight;
    for (const char* showing : {"first shown", "shown again"}) {
        circle->MouseEnter();
        TPopupForm* popup = circle->Popup();
        ASSERT_NE(popup, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(popup));
        const auto states = atomNames(*popup, "_NET_WM_STATE");
        EXPECT_TRUE(holds(states, "_NET_WM_STATE_SKIP_TASKBAR")) << showing << ", the popup asks for a taskbar button";
        EXPECT_TRUE(holds(states, "_NET_WM_STATE_SKIP_PAGER")) << showing << ", the popup asks for a pager entry";
        EXPECT_TRUE(holds(states, "_NET_WM_STATE_ABOVE")) << showing << ", Qt's own state is gone";
        popup->close();
        ASSERT_TRUE(tests::runUntil([&] { return !popup->isVisible(); }));
    }
}

// Under i3 a window that belongs beside the main window names the dialog type, which i3 floats, each
// time it shows: closed with its close box and opened again, it was tiled.
TEST(TilingManager, WindowShownAgainNamesTheDialogTypeFirstAgain)
{
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "run under xvfb-run with QT_QPA_PLATFORM=xcb";
    tk::Form form;
    AnnouncedWindowManager manager("i3");
    ASSERT_TRUE(tests::runUntil([] { return tk::wm::windowManagerName() == "i3"; }));
    form.setCaption("Floats under i3");
    tk::quirks::floatUnderTilingManager(&form);
    for (const char* showing : {"first shown", "shown again"}) {
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        const auto types = atomNames(form, "_NET_WM_WINDOW_TYPE");
        ASSERT_FALSE(types.empty()) << showing << ", the window names no type";
        EXPECT_EQ(types.front(), "_NET_WM_WINDOW_TYPE_DIALOG") << showing << ", the window's first type";
        form.close();
        ASSERT_TRUE(tests::runUntil([&] { return !form.isVisible(); }));
    }
}

} // namespace
