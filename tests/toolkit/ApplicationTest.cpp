// The application object: when the idle event fires, how an exception that escapes a
// handler is reported while the event loop runs on, and what a hidden window keeps.
#include "toolkit/Application.h"
#include "tests/support/TestSupport.h"
#include "toolkit/Form.h"
#include "toolkit/Menu.h"
#include "toolkit/StdCtrls.h"
#include "toolkit/TimerWindow.h"

#include <gtest/gtest.h>

#include <QBackingStore>
#include <QElapsedTimer>
#include <QExposeEvent>
#include <QImage>
#include <QMenu>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/lsan_interface.h>
#endif

namespace {

const QEvent::Type kStepEvent = QEvent::Type(QEvent::registerEventType());

// Counts the events it receives; each one posts the next until the chain is done.
class Chain : public QObject {
public:
    explicit Chain(int length) : length_(length) {}
    int processed = 0;

protected:
    bool event(QEvent* event) override
    {
        if (event->type() != kStepEvent) return QObject::event(event);
        if (++processed < length_) QCoreApplication::postEvent(this, new QEvent(kStepEvent));
        return true;
    }

private:
    int length_;
};

using tests::runUntil;
using tests::runUntilQuiet;

tk::Application& app() { return *tk::Application::instance(); }

class ApplicationIdle : public ::testing::Test {
protected:
    void TearDown() override { app().setOnIdle(nullptr); }
};

TEST_F(ApplicationIdle, RunsOnceThePostedEventsAreProcessed)
{
    Chain chain(10);
    QCoreApplication::postEvent(&chain, new QEvent(kStepEvent));
    std::vector<int> seenAtIdle;
    app().setOnIdle([&](tk::Application* sender, bool&) {
        seenAtIdle.push_back(chain.processed);
        sender->setOnIdle(nullptr);
    });
    ASSERT_TRUE(runUntil([&] { return !seenAtIdle.empty(); }));
    EXPECT_EQ(std::vector<int>{10}, seenAtIdle);
    EXPECT_FALSE(app().hasOnIdle());
}

TEST_F(ApplicationIdle, AHandlerThatUnhooksItselfRunsExactlyOnce)
{
    int runs = 0;
    app().setOnIdle([&](tk::Application* sender, bool& done) {
        ++runs;
        done = false; // would ask to idle again at once, were it still hooked
        sender->setOnIdle(nullptr);
    });
    QObject target;
    int invoked = 0;
    for (int ms : {20, 40, 60})
        QTimer::singleShot(ms, &target, [&] {
            QMetaObject::invokeMethod(
                &target, [&] { ++invoked; }, Qt::QueuedConnection);
        });
    ASSERT_TRUE(runUntil([&] { return runs > 0 && invoked == 3; }));
    ASSERT_TRUE(runUntilQuiet());
    EXPECT_EQ(1, runs);
}

// One loop throughout: leaving and entering loops makes housekeeping events of its own.
TEST_F(ApplicationIdle, AHandlerThatStaysHookedWaitsForTheNextEvent)
{
    int runs = 0;
    app().setOnIdle([&](tk::Application*, bool& done) {
        ++runs;
        done = true;
    });
    QEventLoop loop;
    QObject target;
    QElapsedTimer quiet;
    int runsAfterQuiet = -1;
    QTimer step; // timer ticks don't count as events for the idle handler
    QObject::connect(&step, &QTimer::timeout, &loop, [&] {
        if (runsAfterQuiet < 0) {
            if (runs == 0) return;
            if (!quiet.isValid()) quiet.start();
            if (quiet.elapsed() < 100) return;
            runsAfterQuiet = runs;
            QMetaObject::invokeMethod(
                &target, [] {}, Qt::QueuedConnection);
            quiet.restart();
        } else if (quiet.elapsed() >= 100) {
            loop.quit();
        }
    });
    step.start(5);
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_EQ(1, runsAfterQuiet) << "a satisfied handler must not run again while nothing happens";
    EXPECT_EQ(2, runs) << "the next event makes it run once more";
}

// A shown main form that the window system has not exposed yet, as on X11 until the window manager
// has framed and mapped it: its expose event is held back, so it cannot paint until asked again.
class UnexposedMainForm : public QObject {
public:
    UnexposedMainForm()
    {
        form.setCaption("Main");
        form.show();
        form.windowHandle()->installEventFilter(this);
    }

    // Hidden and shown again, and again not exposed until asked.
    void showAgain()
    {
        form.hide();
        form.windowHandle()->installEventFilter(this);
        form.show();
    }

    // What the window system does once the window manager has mapped the window.
    void expose()
    {
        form.windowHandle()->removeEventFilter(this);
        QExposeEvent exposed(QRegion(QRect(QPoint(), form.windowHandle()->size())));
        QCoreApplication::sendEvent(form.windowHandle(), &exposed);
    }

    tk::Form form;

protected:
    bool eventFilter(QObject*, QEvent* event) override { return event->type() == QEvent::Expose; }
};

// Notes whether a widget has painted by the time it is asked.
class PaintWatch : public QObject {
public:
    explicit PaintWatch(QWidget* widget) { widget->installEventFilter(this); }
    bool painted = false;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) painted = true;
        return false;
    }
};

TEST_F(ApplicationIdle, WaitsForTheShownMainFormToPaintFirst)
{
    ASSERT_EQ(nullptr, app().mainForm()) << "the test's form must be the main form";
    UnexposedMainForm main;
    ASSERT_EQ(&main.form, app().mainForm());
    PaintWatch watch(main.form.client());
    std::vector<bool> paintedAtIdle;
    app().setOnIdle([&](tk::Application* sender, bool&) {
        paintedAtIdle.push_back(watch.painted);
        sender->setOnIdle(nullptr);
    });
    ASSERT_TRUE(runUntilQuiet());
    EXPECT_TRUE(paintedAtIdle.empty()) << "the queue ran empty before the main form painted";
    main.expose();
    ASSERT_TRUE(runUntil([&] { return !paintedAtIdle.empty(); }));
    EXPECT_EQ(std::vector<bool>{true}, paintedAtIdle);
}

// The loop here sleeps until something wakes it: a loop that polls would let the idle in at its
// next tick after the second even if nothing of the idle's own ever woke it.
TEST_F(ApplicationIdle, AMainFormThatNeverPaintsHoldsItBackOnlyForASecond)
{
    ASSERT_EQ(nullptr, app().mainForm());
    UnexposedMainForm main;
    QEventLoop loop;
    QElapsedTimer waited;
    waited.start();
    qint64 ranAfterMs = -1;
    app().setOnIdle([&](tk::Application* sender, bool&) {
        ranAfterMs = waited.elapsed();
        sender->setOnIdle(nullptr);
        loop.quit();
    });
    QTimer giveUp;
    giveUp.setSingleShot(true);
    QObject::connect(&giveUp, &QTimer::timeout, &loop, &QEventLoop::quit);
    giveUp.start(2000);
    loop.exec();
    app().setOnIdle(nullptr);
    ASSERT_GE(ranAfterMs, 0) << "no idle within two seconds";
    EXPECT_GE(ranAfterMs, 900);
    EXPECT_LT(ranAfterMs, 1400) << "the idle came only when something else woke the loop";

    // The wait that ran out is over: shown again, the form is waited for afresh.
    main.showAgain();
    bool ranAgain = false;
    app().setOnIdle([&](tk::Application* sender, bool&) {
        ranAgain = true;
        sender->setOnIdle(nullptr);
    });
    ASSERT_TRUE(runUntilQuiet());
    EXPECT_FALSE(ranAgain) << "the form shown again was not waited for";
    main.expose();
    EXPECT_TRUE(runUntil([&] { return ranAgain; }));
}

// Another window of the program painting first is no sign that the main form has.
TEST_F(ApplicationIdle, AnotherWindowsPaintDoesNotStandForTheMainForms)
{
    ASSERT_EQ(nullptr, app().mainForm());
    UnexposedMainForm main;
    PaintWatch mainWatch(main.form.client());
    std::vector<bool> paintedAtIdle;
    app().setOnIdle([&](tk::Application* sender, bool&) {
        paintedAtIdle.push_back(mainWatch.painted);
        sender->setOnIdle(nullptr);
    });
    tk::Form other;
    other.setCaption("Other");
    PaintWatch otherWatch(other.client());
    other.show();
    ASSERT_TRUE(runUntil([&] { return otherWatch.painted; })) << "the other window never painted";
    ASSERT_TRUE(runUntilQuiet());
    EXPECT_TRUE(paintedAtIdle.empty()) << "the idle ran on another window's paint";
    main.expose();
    ASSERT_TRUE(runUntil([&] { return !paintedAtIdle.empty(); }));
    EXPECT_EQ(std::vector<bool>{true}, paintedAtIdle);
}

TEST_F(ApplicationIdle, WaitsForANewPaintEachTimeTheMainFormIsShownAgain)
{
    ASSERT_EQ(nullptr, app().mainForm());
    UnexposedMainForm main;
    PaintWatch watch(main.form.client());
    main.expose();
    ASSERT_TRUE(runUntil([&] { return watch.painted; })) << "the main form never painted";

    main.showAgain();
    watch.painted = false;
    std::vector<bool> paintedAtIdle;
    app().setOnIdle([&](tk::Application* sender, bool&) {
        paintedAtIdle.push_back(watch.painted);
        sender->setOnIdle(nullptr);
    });
    ASSERT_TRUE(runUntilQuiet());
    EXPECT_TRUE(paintedAtIdle.empty()) << "the idle took the paint before the hiding for a new one";
    main.expose();
    ASSERT_TRUE(runUntil([&] { return !paintedAtIdle.empty(); }));
    EXPECT_EQ(std::vector<bool>{true}, paintedAtIdle);
}

// Where an exception can escape: each case arranges, inside a running loop, a
// handler that throws `fail`, keeping what it needs alive in `keep`.
struct ThrowSource {
    const char* name;
    void (*arrange)(std::vector<std::shared_ptr<QObject>>& keep, const std::function<void()>& fail);
    // Qt's own frames have no clean-ups for exceptions: one that reaches notify() through them leaves
    // what they held (here a copy of the mouse event's point). The controls catch their handlers'
    // exceptions before that; this source proves the last resort and knowingly leaks those bytes.
    bool unwindsThroughQt = false;
};

// Lists and failures name the case, not its bytes.
void PrintTo(const ThrowSource& c, std::ostream* os) { *os << c.name; }

// Keeps the leak checker from counting what is allocated while it lives, where asked to.
class LeaksExpected {
public:
    explicit LeaksExpected(bool expected) : expected_(expected)
    {
#ifdef __SANITIZE_ADDRESS__
        if (expected_) __lsan_disable();
#endif
    }
    ~LeaksExpected()
    {
#ifdef __SANITIZE_ADDRESS__
        if (expected_) __lsan_enable();
#endif
    }
    LeaksExpected(const LeaksExpected&) = delete;
    LeaksExpected& operator=(const LeaksExpected&) = delete;

private:
    [[maybe_unused]] bool expected_;
};

class ThrowingWidget : public QWidget {
public:
    std::function<void()> onPress;

protected:
    void mousePressEvent(QMouseEvent*) override { onPress(); }
};

const ThrowSource kThrowSources[] = {
    {"IdleHandler",
     [](auto&, const auto& fail) {
         app().setOnIdle([fail](tk::Application* sender, bool&) {
             sender->setOnIdle(nullptr);
             fail();
         });
     }},
    {"QTimerTick",
     [](auto& keep, const auto& fail) {
         auto timer = std::make_shared<QTimer>();
         timer->setSingleShot(true);
         QObject::connect(timer.get(), &QTimer::timeout, fail);
         timer->start(0);
         keep.push_back(timer);
     }},
    {"TimerWindowTick",
     [](auto& keep, const auto& fail) {
         auto window = std::make_shared<tk::TimerWindow>();
         tk::TimerWindow* raw = window.get();
         window->OnTimer = [raw, fail](int id) {
             raw->killTimer(id);
             fail();
         };
         ASSERT_TRUE(window->setTimer(1, 10));
         keep.push_back(window);
     }},
    {"MousePressEvent",
     [](auto& keep, const auto& fail) {
         auto widget = std::make_shared<ThrowingWidget>();
         widget->onPress = fail;
         widget->resize(40, 40);
         widget->show();
         const QPointF at(10, 10);
         QCoreApplication::postEvent(widget.get(),
                                     new QMouseEvent(QEvent::MouseButtonPress, at, widget->mapToGlobal(at),
                                                     Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
         keep.push_back(widget);
     },
     true},
    {"ButtonOnClick",
     [](auto& keep, const auto& fail) {
         auto button = std::make_shared<tk::Button>(nullptr);
         button->OnClick = [fail](tk::Component*) { fail(); };
         button->resize(60, 25);
         button->show();
         QTimer::singleShot(0, button.get(), [raw = button.get()] { QTest::mouseClick(raw, Qt::LeftButton); });
         keep.push_back(button);
     }},
    {"MenuItemOnClick",
     [](auto& keep, const auto& fail) {
         auto item = std::make_shared<tk::MenuItem>(nullptr);
         item->OnClick = [fail](tk::Component*) { fail(); };
         QTimer::singleShot(0, item.get(), [raw = item.get()] { raw->action()->trigger(); });
         keep.push_back(item);
     }},
};

class EscapingException : public ::testing::TestWithParam<ThrowSource> {
protected:
    void TearDown() override { app().setOnIdle(nullptr); }
};

TEST_P(EscapingException, IsShownInAMessageBoxAndTheLoopRunsOn)
{
    tests::MessageBoxScript boxes;
    const std::string text = std::string("Failure in ") + GetParam().name;
    std::vector<std::shared_ptr<QObject>> keep;
    GetParam().arrange(keep, [text] { throw std::runtime_error(text); });

    {
        const LeaksExpected leaks(GetParam().unwindsThroughQt);
        ASSERT_TRUE(runUntil([&] { return !boxes.asked().empty(); })) << "no message box";
    }
    bool ranOn = false;
    QTimer::singleShot(0, [&] { ranOn = true; });
    EXPECT_TRUE(runUntil([&] { return ranOn; })) << "the loop stopped after the exception";

    ASSERT_EQ(1u, boxes.asked().size());
    EXPECT_EQ(QString::fromStdString(text) + '.', boxes.asked()[0].text);
    EXPECT_EQ(QCoreApplication::applicationName(), boxes.asked()[0].title);
    EXPECT_EQ(tk::mb::OK | tk::mb::IconError, boxes.asked()[0].flags);
}

INSTANTIATE_TEST_SUITE_P(Handlers, EscapingException, ::testing::ValuesIn(kThrowSources), tests::CaseName());

TEST(ExceptionHandler, AddsNoSecondFullStop)
{
    tests::MessageBoxScript boxes;
    tk::Application::guarded([] { throw tk::OutOfResources("Not enough timers available."); });
    ASSERT_EQ(1u, boxes.asked().size());
    EXPECT_EQ("Not enough timers available.", boxes.asked()[0].text);
}

// Each kind of top-level window the program hides and shows again: its own forms, Qt's menus.
struct HiddenWindowCase {
    const char* name;
    std::function<std::unique_ptr<QWidget>()> make;
    std::function<void(QWidget*)> show;
    // Whether the window paints itself in kFill all over.
    bool filled;
};

// Lists and failures name the case, not its bytes.
void PrintTo(const HiddenWindowCase& c, std::ostream* os) { *os << c.name; }

const QColor kFill(200, 40, 40);

std::unique_ptr<QWidget> filled(std::unique_ptr<QWidget> window)
{
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, kFill);
    window->setPalette(palette);
    window->setAutoFillBackground(true);
    window->resize(400, 300);
    return window;
}

const HiddenWindowCase kHiddenWindows[] = {
    {"Form",
     [] {
         auto form = std::make_unique<tk::Form>();
         form->setColor(tk::rgb(kFill.red(), kFill.green(), kFill.blue()));
         return filled(std::move(form));
     },
     [](QWidget* w) { w->show(); }, true},
    {"PlainWindow", [] { return filled(std::make_unique<QWidget>()); }, [](QWidget* w) { w->show(); }, true},
    {"Menu",
     [] {
         auto menu = std::make_unique<QMenu>();
         for (int i = 0; i < 12; ++i) menu->addAction(QStringLiteral("Entry %1").arg(i));
         return std::unique_ptr<QWidget>(std::move(menu));
     },
     [](QWidget* w) { static_cast<QMenu*>(w)->popup(QPoint(20, 20)); }, false},
};

class HiddenWindow : public ::testing::TestWithParam<HiddenWindowCase> {};

int area(QSize size) { return size.width() * size.height(); }

QImage* bufferImage(QWidget* window)
{
    QPaintDevice* device = window->backingStore()->paintDevice();
    return device && device->devType() == QInternal::Image ? static_cast<QImage*>(device) : nullptr;
}

TEST_P(HiddenWindow, GivesUpItsBufferAndPaintsItWholeWhenShownAgain)
{
    const std::unique_ptr<QWidget> window = GetParam().make();
    GetParam().show(window.get());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    ASSERT_NE(nullptr, window->backingStore());
    ASSERT_TRUE(runUntil([&] { return window->backingStore()->size() == window->size(); }))
        << "the shown window was never painted";

    window->hide();
    EXPECT_LE(area(window->backingStore()->size()), 1)
        << "the hidden window still holds a buffer of " << window->backingStore()->size().width() << " x "
        << window->backingStore()->size().height();

    GetParam().show(window.get());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    ASSERT_TRUE(runUntil([&] { return window->backingStore()->size() == window->size(); }))
        << "the window shown again was not painted at its size";
    QImage* image = bufferImage(window.get());
    if (!GetParam().filled || !image) return;
    // Corners and middle painted, not a buffer grown back with nothing in it.
    const QSize size = image->size();
    for (const QPoint at :
         {QPoint(1, 1), QPoint(size.width() - 2, size.height() - 2), QPoint(size.width() / 2, size.height() / 2)})
        EXPECT_EQ(kFill, image->pixelColor(at)) << "at " << at.x() << ", " << at.y();
}

INSTANTIATE_TEST_SUITE_P(Kinds, HiddenWindow, ::testing::ValuesIn(kHiddenWindows), tests::CaseName());

} // namespace
