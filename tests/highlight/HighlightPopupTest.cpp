// The group's popup: where it is placed and what it holds, hover, pin and close
// as the mouse moves on the offscreen desktop, groups, and the popup-active state.
#include "HighlightFixtures.h"

#include "toolkit/Anchors.h"
#include "toolkit/Messages.h"
#include "toolkit/StdCtrls.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QWindow>

using namespace tests;
using namespace tests::highlight;

namespace {

using CircleField = TBoardHighlight* TMainForm::*;

// An ASSERT in a helper returns only from the helper: a too-small screen marks the test failed,
// but the caller still runs.
void requireRoomyScreen()
{
    // The layout's popups must fit unmoved on the platform's screen for the placement numbers.
    ASSERT_GE(screenRect().width(), 800);
    ASSERT_GE(screenRect().height(), 600);
}

// Counts open forms that are popups with the given caption, to show that a group built one popup
// and not several.
int countPopupsCaptioned(const QString& caption)
{
    int count = 0;
    for (tk::Form* form : tk::Application::instance()->forms())
        if (dynamic_cast<TPopupForm*>(form) && form->Caption() == caption) ++count;
    return count;
}

// ---- placement -------------------------------------------------------------------------------

struct PlacementCase {
    const char* circle;
    CircleField field;
    QSize client;
    QPoint fromBoard; // popup's outer top-left minus the board's current top-left
    const char* caption;
};

// Expected client sizes, and outer offsets from the board's current top-left, shared with the
// on-screen test below. With the board at -129, 177 the buffer popup's unmoved place is -129 + 80
// = -49 and 177 - 194 = -17.
const PlacementCase kPlacements[] = {
    {"BufferHighlight", &TMainForm::BufferHighlight, {217, 190}, {80, -194}, "Buffer Enable"},
    {"IEN0Highlight", &TMainForm::IEN0Highlight, {209, 278}, {448, -218}, "Interrupt Enable"},
    {"resistorHighlight", &TMainForm::resistorHighlight, {353, 217}, {312, 110}, "Resistor pull Up/Down"},
};

TEST(HighlightPopup, PlacesEachPanelsPopupWhereTheLayoutPutThePanelShiftedWithTheBoard)
{
    requireRoomyScreen();
    for (const PlacementCase& c : kPlacements) {
        SCOPED_TRACE(c.circle);
        MainWindow main;
        TBoardImage* board = main.board();
        // The design position stays 96, 242 while the board has moved, so a popup placed from the
        // design position would miss the expected offset.
        ASSERT_EQ(QPoint(96, 242), QPoint(board->DesignLeft(), board->DesignTop()));
        ASSERT_NE(QPoint(96, 242), board->pos()) << "the board must have moved for the shift to show";
        TBoardHighlight* circle = (*main.form).*c.field;
        TRadioPanel* panel = circle->RadioPanel();

        circle->MouseEnter();
        tests::settle();
        TPopupForm* popup = circle->Popup();
        ASSERT_NE(nullptr, popup);
        EXPECT_EQ(c.client, QSize(popup->clientWidth(), popup->clientHeight()));
        // The offset is added to the board's current position, not to its design one.
        EXPECT_EQ(board->pos() + c.fromBoard, popup->outerPos());
        EXPECT_EQ(QString(c.caption), popup->Caption());
        // Tag 1 marks the popup's kind: a plain window captioned Buffer Enable with tag 1 also
        // keeps a group from building, as tested below.
        EXPECT_EQ(1, popup->tag());
        // Minimum size equals the built size, so the popup can grow but not shrink.
        EXPECT_EQ(popup->size(), popup->minimumSize());
        EXPECT_TRUE(popup->windowFlags() & Qt::WindowStaysOnTopHint);
        // Only the window type bits are compared: the popup is a Qt::Tool window that stays on
        // top.
        EXPECT_EQ(Qt::Tool, popup->windowFlags() & Qt::WindowType_Mask);
        EXPECT_TRUE(popup->isVisible());
        EXPECT_EQ(circle, popup->Highlight);
        // The panel moves out of the main form into the popup's client, at its origin, shown and
        // with its anchors applied.
        EXPECT_EQ(popup->client(), panel->parentWidget());
        EXPECT_EQ(QPoint(0, 0), panel->pos());
        EXPECT_TRUE(panel->isVisible());
        EXPECT_TRUE(panel->AnchorsApplied());
        auto* memo = child<tk::Memo>(popup, "StatusMemo");
        ASSERT_NE(nullptr, memo);
        // The status memo shows the same lines as the panel.
        EXPECT_EQ(panel->Lines(), memo->Lines());
        EXPECT_EQ(popup, QApplication::activeWindow());
        EXPECT_TRUE(panel->isAncestorOf(popup->focusWidget())) << "the panel takes the focus";
    }
}

// Client 217 x 190: the status bar takes the last 19 rows (171 + 19 = 190), the buttons stand just
// above it (146 + 25 = 171), and Done ends 6 pixels from the right (153 + 58 = 211 = 217 - 6).
TEST(HighlightPopup, BufferPopupHoldsMemoButtonsAndStatusBarAtTheirPlaces)
{
    MainWindow main;
    main.form->BufferHighlight->MouseEnter();
    tests::settle();
    TPopupForm* popup = main.form->BufferHighlight->Popup();
    ASSERT_NE(nullptr, popup);
    struct Part {
        const char* name;
        QRect bounds;
        const char* text;
    };
    const Part parts[] = {
        {"StatusMemo", {6, 82, 205, 58}, nullptr},   {"PreviousButton", {6, 146, 58, 25}, "Previous"},
        {"NextButton", {79, 146, 58, 25}, "Next"},   {"DoneButton", {153, 146, 58, 25}, "Done"},
        {"PopupStatus", {0, 171, 217, 19}, nullptr},
    };
    for (const Part& part : parts) {
        auto* widget = dynamic_cast<QWidget*>(popup->findComponent(part.name));
        ASSERT_NE(nullptr, widget) << part.name;
        // Each part must sit directly on the popup's client, not inside another part.
        EXPECT_EQ(popup->client(), widget->parentWidget()) << part.name;
        EXPECT_EQ(part.bounds, widget->geometry()) << part.name;
        // Only the three buttons carry text, so the cast to QPushButton is made only for them.
        if (part.text) {
            EXPECT_EQ(QString(part.text), static_cast<QPushButton*>(widget)->text());
        }
    }
    EXPECT_EQ(popup->findComponent("PopupStatus"), popup->PopupStatus);
    EXPECT_TRUE(child<tk::Memo>(popup, "StatusMemo")->isReadOnly());
    // The memo follows all four edges and so grows with the popup; Next keeps to the bottom, and
    // Done to the right and bottom.
    EXPECT_EQ(tk::kAllAnchors, tk::anchorsOf(child<QWidget>(popup, "StatusMemo")));
    EXPECT_EQ(tk::Anchors(tk::Anchor::Bottom), tk::anchorsOf(child<QWidget>(popup, "NextButton")));
    EXPECT_EQ(tk::Anchor::Right | tk::Anchor::Bottom, tk::anchorsOf(child<QWidget>(popup, "DoneButton")));
}

TEST(HighlightPopup, WithoutAPanelThePopupSitsBelowTheBoardAndFocusesDone)
{
    requireRoomyScreen();
    TBoardHighlight* spare = nullptr;
    // A shorter window keeps the popup below the board on a 600-pixel screen.
    MainWindow main({900, 560}, {0, 400}, [&](TMainForm& form) {
        // The spare circle is made in the setup callback on the form's board image and has no
        // panel.
        spare = new TBoardHighlight(&form, form.BoardImage1);
        spare->setGeometry(300, 100, 17, 25);
        spare->setTitle("&Spare");
    });
    spare->MouseEnter();
    tests::settle();
    TPopupForm* popup = spare->Popup();
    ASSERT_NE(nullptr, popup);
    const QRect board = main.board()->geometry();
    // A popup without a panel has an outer size of 194 x 141.
    EXPECT_EQ(QSize(194, 141), popup->outerSize());
    // top() + height() is the first row below the board, so the popup's frame starts 38 rows under
    // it, at the board's left edge.
    EXPECT_EQ(QPoint(board.left(), board.top() + board.height() + 38), popup->outerPos());
    // With no panel to take the focus, Done takes it, and the memo is empty at its 58-pixel
    // height.
    EXPECT_EQ(child<QWidget>(popup, "DoneButton"), popup->focusWidget());
    EXPECT_TRUE(child<tk::Memo>(popup, "StatusMemo")->Lines().join("").isEmpty());
    EXPECT_EQ(58, child<QWidget>(popup, "StatusMemo")->height());
}

TEST(HighlightPopup, KeepsThePopupOnTheScreen)
{
    // Unmoved means where the placement table puts the popup; Zero means pushed to the screen's
    // left or top; Far means pushed until its right or bottom edge meets the screen's.
    enum class Edge { Unmoved, Zero, Far };
    struct Case {
        const char* circle;
        CircleField field;
        QSize window;
        Edge horizontal;
        Edge vertical;
    };
    const Case cases[] = {
        // Board at -129, 177: the buffer popup would start at -49, -17.
        {"BufferHighlight", &TMainForm::BufferHighlight, {400, 612}, Edge::Zero, Edge::Zero},
        // Board at 221, 521: the resistor popup would reach 890 wide and 852 down.
        {"resistorHighlight", &TMainForm::resistorHighlight, {1100, 1300}, Edge::Far, Edge::Far},
        // Board at 221, 246: the interrupt popup would reach 882 wide and stand at 28.
        {"IEN0Highlight", &TMainForm::IEN0Highlight, {1100, 750}, Edge::Far, Edge::Unmoved},
    };
    const QRect screen = screenRect();
    // The resistor and interrupt cases overflow only on screens narrower than their 890 and 882
    // pixel reach.
    ASSERT_LE(screen.width(), 880) << "the cases assume a screen no wider than that";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.circle);
        MainWindow main(c.window);
        TBoardHighlight* circle = (*main.form).*c.field;
        const QPoint board = main.board()->pos();
        const PlacementCase* placement = nullptr;
        // The unmoved place comes from the placement table, found by matching member pointers.
        for (const PlacementCase& p : kPlacements)
            if (p.field == c.field) placement = &p;
        ASSERT_NE(nullptr, placement);
        circle->MouseEnter();
        tests::settle();
        TPopupForm* popup = circle->Popup();
        ASSERT_NE(nullptr, popup);
        // Frame geometry is checked because the screen limit applies to the outer rectangle.
        const QRect outer = popup->frameGeometry();
        const QPoint unmoved = board + placement->fromBoard;
        switch (c.horizontal) {
        case Edge::Unmoved: EXPECT_EQ(unmoved.x(), outer.left()); break;
        case Edge::Zero: EXPECT_EQ(0, outer.left()); break;
        case Edge::Far: EXPECT_EQ(screen.width(), outer.left() + outer.width()); break;
        }
        switch (c.vertical) {
        case Edge::Unmoved: EXPECT_EQ(unmoved.y(), outer.top()); break;
        case Edge::Zero: EXPECT_EQ(0, outer.top()); break;
        case Edge::Far: EXPECT_EQ(screen.height(), outer.top() + outer.height()); break;
        }
    }
}

// ---- hover, pin and close ----------------------------------------------------------------------

enum class Step {
    EnterCircle,
    LeaveToPopup,
    LeaveElsewhere,
    LeaveNoticeInsidePopup,
    LeavePopup,
    FrameOntoCircle,
    ClickCircle,
    StartMessage,
    Done,
    CloseBox,
    Previous,
    Next,
    OpenList,
    PointerOnListOutsideFrame,
    CloseList,
};
using State = TBoardHighlight::PopupState;

// One step of a scenario and the state the circle must report after it.
struct Row {
    Step step;
    State after;
};

struct Scenario {
    const char* name;
    std::vector<Row> rows;
};

// Readable step names for the trace, so a failing row says what was done.
const char* stepName(Step step)
{
    switch (step) {
    case Step::EnterCircle: return "mouse enters the circle";
    case Step::LeaveToPopup: return "mouse leaves the circle into the popup";
    case Step::LeaveElsewhere: return "mouse leaves the circle elsewhere";
    case Step::LeaveNoticeInsidePopup: return "leave notice while the cursor is in the popup";
    case Step::LeavePopup: return "mouse leaves the popup";
    case Step::FrameOntoCircle: return "mouse leaves the popup's frame onto the circle";
    case Step::ClickCircle: return "click on the circle";
    case Step::StartMessage: return "start message";
    case Step::Done: return "Done";
    case Step::CloseBox: return "close box";
    case Step::Previous: return "Previous";
    case Step::Next: return "Next";
    case Step::OpenList: return "the panel's drop-down list opens";
    case Step::PointerOnListOutsideFrame: return "mouse onto the list beyond the popup's frame";
    case Step::CloseList: return "the list closes with the mouse beyond the frame";
    }
    // Reached only for a value outside the listed steps.
    return "";
}

// Keeps one type of event from a widget while it lives.
class Swallower : public QObject {
public:
    // Filters the widget from construction to destruction; removing the filter in the destructor
    // lets later events of that type through again.
    Swallower(QWidget* widget, QEvent::Type type) : widget_(widget), type_(type) { widget_->installEventFilter(this); }
    ~Swallower() override { widget_->removeEventFilter(this); }

protected:
    // Returning true for the chosen type drops those events, and every other type passes.
    bool eventFilter(QObject*, QEvent* event) override { return event->type() == type_; }

private:
    QWidget* widget_;
    QEvent::Type type_;
};

// Each scenario runs on the fixture's own fresh main form and drives only BufferHighlight.
class PopupStates : public ::testing::TestWithParam<Scenario> {
protected:
    void perform(Step step)
    {
        TBoardHighlight* circle = main.form->BufferHighlight;
        // Looked up at each step, since the popup does not exist before the first enter.
        TPopupForm* popup = MainWindow::popupOf(circle);
        // The ASSERT inside the lambda returns only from the lambda: it skips the click but not
        // the rest of the step.
        auto clickPopupButton = [&](const char* name) {
            ASSERT_NE(nullptr, popup);
            clickButton(popup, name);
        };
        switch (step) {
        case Step::EnterCircle: moveCursor(centreOf(circle)); break;
        case Step::LeaveToPopup:
        case Step::LeaveNoticeInsidePopup:
            ASSERT_NE(nullptr, popup);
            // The frame's centre lies inside the popup, so leaving the circle lands there.
            moveCursor(popup->frameGeometry().center());
            // The extra leave notice comes while the cursor is still inside, and the scenarios
            // expect it to leave the popup pinned until left.
            if (step == Step::LeaveNoticeInsidePopup) leavePopup(popup);
            break;
        case Step::LeaveElsewhere: moveCursor(main.elsewhere()); break;
        case Step::LeavePopup:
            ASSERT_NE(nullptr, popup);
            moveCursor(main.elsewhere());
            // The cursor is moved away first and the leave notice sent after it, as the desktop
            // would do.
            leavePopup(popup);
            break;
        case Step::FrameOntoCircle: {
            ASSERT_NE(nullptr, popup);
            // Under a window manager the client's leave came on the frame, where the popup stays;
            // leaving the frame, only the pointer watch tells, after the circle was entered.
            {
                // Dropping the popup's leave while the cursor reaches the circle leaves only the
                // pointer watch to notice.
                const Swallower frame(popup, QEvent::Leave);
                moveCursor(centreOf(circle));
            }
            // The pointer stays on the circle as the popup closes, and the window system tells it
            // nothing new: the offscreen platform's enter for the windows a hiding one uncovers
            // is kept from it, so the popup's own enter is what counts.
            const Swallower still(circle, QEvent::Enter);
            // The watch then runs with the circle's Enter dropped, so the expected Hover comes
            // from the popup's own handling alone.
            popup->watchPointer();
            tests::settle();
            break;
        }
        case Step::ClickCircle: clickCircle(circle); break;
        case Step::StartMessage:
            // The same start message that the board handles in the start-message test below.
            tk::sendMessage(main.board(), kBoardImageStartMessage, 0, 0);
            tests::settle();
            break;
        case Step::Done: clickPopupButton("DoneButton"); break;
        case Step::Previous: clickPopupButton("PreviousButton"); break;
        case Step::Next: clickPopupButton("NextButton"); break;
        case Step::OpenList:
            ASSERT_NE(nullptr, popup);
            // Wider than the popup, as a list of longer entries is: part of it lies beyond the frame.
            main.form->BufferBox->view()->setMinimumWidth(popup->frameGeometry().width() + 40);
            main.form->BufferBox->showPopup();
            tests::settle();
            ASSERT_NE(nullptr, QApplication::activePopupWidget()) << "the list did not open";
            break;
        case Step::PointerOnListOutsideFrame: {
            ASSERT_NE(nullptr, popup);
            QWidget* list = QApplication::activePopupWidget();
            ASSERT_NE(nullptr, list);
            // The part of the list outside the popup's frame; the cursor goes to the centre of its
            // first rectangle.
            const QRegion beyond = QRegion(list->frameGeometry()) - popup->frameGeometry();
            ASSERT_FALSE(beyond.isEmpty()) << "the list lies within the popup's frame";
            {
                // The list holds the pointer: the popup hears no leave, only its watch can tell.
                const Swallower held(popup, QEvent::Leave);
                moveCursor(beyond.begin()->center());
            }
            // The list must still be open, or it would no longer hold the pointer.
            ASSERT_EQ(list, QApplication::activePopupWidget()) << "the list closed under the mouse";
            popup->watchPointer();
            tests::settle();
            break;
        }
        case Step::CloseList:
            ASSERT_NE(nullptr, popup);
            // Closing the list with the cursor outside the frame, then watching the pointer,
            // closes the popup.
            main.form->BufferBox->hidePopup();
            tests::settle();
            popup->watchPointer();
            tests::settle();
            break;
        case Step::CloseBox:
            ASSERT_NE(nullptr, popup);
            // The cursor goes near the frame's top-right corner, where a close box sits, and the
            // window is then closed through its handle.
            moveCursor(popup->frameGeometry().topRight() + QPoint(-2, 2));
            popup->windowHandle()->close();
            tests::settle();
            break;
        }
    }

    // Checks what one state implies: shown unless Closed, CloseOnLeave only in PinnedUntilLeave,
    // Pinned while shown except in Hover, the entry's and the accessible check mark in both pinned
    // states, and the look.
    void expectState(State state, const std::string& where)
    {
        SCOPED_TRACE(where);
        TBoardHighlight* circle = main.form->BufferHighlight;
        TPopupForm* popup = circle->Popup();
        ASSERT_NE(nullptr, popup);
        EXPECT_EQ(state, circle->popupState());
        const bool shown = state != State::Closed;
        EXPECT_EQ(shown, popup->isVisible());
        EXPECT_EQ(shown, circle->Lit());
        EXPECT_EQ(state == State::PinnedUntilLeave, popup->CloseOnLeave);
        // The pinned flag is checked only while the popup is shown.
        if (state != State::Closed) {
            EXPECT_EQ(state != State::Hover, circle->Pinned());
        }
        EXPECT_EQ(state == State::Pinned || state == State::PinnedUntilLeave, main.entry("&Buffer Enable")->checked());
        // A screen reader hears the circle checked exactly while its entry is.
        QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(circle);
        ASSERT_NE(nullptr, reader);
        EXPECT_EQ(state == State::Pinned || state == State::PinnedUntilLeave, bool(reader->state().checked));
        // Popup-active follows the active window; the look follows both states.
        const bool active = QApplication::activeWindow() == popup;
        EXPECT_EQ(active, circle->PopupActive());
        if (state == State::Hover) {
            EXPECT_TRUE(active) << "showing the popup activates it";
        }
        // The look by shown and active: closed and active gives Hot, closed and inactive gives
        // Rest, shown and active gives Full, and shown and inactive gives Hot.
        const QImage& look = !shown ? (active ? circle->HotImage() : circle->RestImage())
                                    : (active ? circle->FullImage() : circle->HotImage());
        // Addresses are compared, so currentImage must hand back the very image object that the
        // getter returns.
        EXPECT_EQ(&look, &circle->currentImage());
    }

    MainWindow main;
};

TEST_P(PopupStates, FollowTheMouseClicksAndButtons)
{
    // Steps are numbered from 1 in the trace.
    int i = 0;
    for (const Row& row : GetParam().rows) {
        perform(row.step);
        expectState(row.after, "step " + std::to_string(++i) + ": " + stepName(row.step));
    }
}

// Each scenario lists its steps with the state after each. In ClickPinsAndPinnedIgnoresTheMouse,
// for example, every mouse step after the click leaves the state Pinned, and only Done closes the
// popup.
const Scenario kScenarios[] = {
    {"HoverThenLeaveElsewhere", {{Step::EnterCircle, State::Hover}, {Step::LeaveElsewhere, State::Closed}}},
    {"LeaveIntoPopupPinsUntilItIsLeft",
     {{Step::EnterCircle, State::Hover},
      {Step::LeaveToPopup, State::PinnedUntilLeave},
      {Step::LeaveNoticeInsidePopup, State::PinnedUntilLeave},
      {Step::StartMessage, State::PinnedUntilLeave},
      {Step::LeavePopup, State::Closed}}},
    {"LeavingTheFrameOntoTheCircleHoversAndAClickThenPins",
     {{Step::EnterCircle, State::Hover},
      {Step::LeaveToPopup, State::PinnedUntilLeave},
      {Step::FrameOntoCircle, State::Hover},
      {Step::ClickCircle, State::Pinned},
      {Step::LeaveElsewhere, State::Pinned}}},
    {"ClickPinsAndPinnedIgnoresTheMouse",
     {{Step::EnterCircle, State::Hover},
      {Step::ClickCircle, State::Pinned},
      {Step::LeaveElsewhere, State::Pinned},
      {Step::EnterCircle, State::Pinned},
      {Step::LeaveToPopup, State::Pinned},
      {Step::LeavePopup, State::Pinned},
      {Step::Done, State::Closed}}},
    {"CloseBoxCloses",
     {{Step::EnterCircle, State::Hover}, {Step::ClickCircle, State::Pinned}, {Step::CloseBox, State::Closed}}},
    {"PreviousCloses",
     {{Step::EnterCircle, State::Hover}, {Step::ClickCircle, State::Pinned}, {Step::Previous, State::Closed}}},
    {"NextCloses", {{Step::EnterCircle, State::Hover}, {Step::Next, State::Closed}}},
    {"StartMessagePinsAHoverPopup",
     {{Step::EnterCircle, State::Hover}, {Step::StartMessage, State::Pinned}, {Step::LeaveElsewhere, State::Pinned}}},
    {"DoneClosesAHoverPopup", {{Step::EnterCircle, State::Hover}, {Step::Done, State::Closed}}},
    {"AnOpenListHoldsTheWatchBackUntilItCloses",
     {{Step::EnterCircle, State::Hover},
      {Step::LeaveToPopup, State::PinnedUntilLeave},
      {Step::OpenList, State::PinnedUntilLeave},
      {Step::PointerOnListOutsideFrame, State::PinnedUntilLeave},
      {Step::CloseList, State::Closed}}},
    {"ClosedOpensAgainUnpinned",
     {{Step::EnterCircle, State::Hover},
      {Step::ClickCircle, State::Pinned},
      {Step::Done, State::Closed},
      {Step::EnterCircle, State::Hover},
      {Step::LeaveElsewhere, State::Closed}}},
};

// Prints only the name, so a failing parameter reads as its scenario.
void PrintTo(const Scenario& scenario, std::ostream* out) { *out << scenario.name; }

INSTANTIATE_TEST_SUITE_P(HighlightPopup, PopupStates, ::testing::ValuesIn(kScenarios), tests::CaseName());

// The cursor test on leaving: left and top edges belong to the popup, right and bottom do not.
TEST(HighlightPopup, LeavingTheCircleTestsTheCursorAgainstThePopupsOuterRectangle)
{
    struct Case {
        const char* where;
        QPoint (*point)(const QRect&);
        bool inside;
    };
    // QRect's right() and bottom() are the last pixels inside. A frame at x 80 and 220 wide has
    // right() 299, so 299 counts as inside and 300 does not.
    const Case cases[] = {
        {"top-left corner", [](const QRect& r) { return r.topLeft(); }, true},
        {"bottom-right pixel", [](const QRect& r) { return r.bottomRight(); }, true},
        {"just right of it", [](const QRect& r) { return QPoint(r.right() + 1, r.top()); }, false},
        {"just below it", [](const QRect& r) { return QPoint(r.left(), r.bottom() + 1); }, false},
        {"just left of it", [](const QRect& r) { return QPoint(r.left() - 1, r.top() + 5); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        MainWindow main;
        TBoardHighlight* circle = main.form->BufferHighlight;
        circle->MouseEnter();
        tests::settle();
        TPopupForm* popup = circle->Popup();
        ASSERT_NE(nullptr, popup);
        // The cursor is set without settling and MouseLeave is called directly, so the circle's
        // own cursor test is all that decides.
        QCursor::setPos(c.point(popup->frameGeometry()));
        circle->MouseLeave();
        // Inside, the popup stays shown and pinned with CloseOnLeave; outside, it closes.
        EXPECT_EQ(c.inside, popup->isVisible());
        EXPECT_EQ(c.inside, popup->CloseOnLeave);
        EXPECT_EQ(c.inside, circle->Pinned());
    }
}

// Pins the popup, grows it by 40 x 30, moves it to 30, 40 and closes it. A later hover must reuse
// the same popup with the same frame, unpinned, and no second popup may appear.
TEST(HighlightPopup, AClosedPopupComesBackWhereAndAsLargeAsItWasLeftUnpinned)
{
    MainWindow main;
    TBoardHighlight* circle = main.form->BufferHighlight;
    moveCursor(centreOf(circle));
    clickCircle(circle);
    TPopupForm* popup = circle->Popup();
    ASSERT_NE(nullptr, popup);
    ASSERT_TRUE(circle->Pinned());
    // Grown rather than shrunk, since the minimum size equals the built size.
    const QSize larger = popup->size() + QSize(40, 30);
    popup->resize(larger);
    popup->move(30, 40);
    tests::settle();
    const QRect left = popup->frameGeometry();
    clickButton(popup, "DoneButton");
    ASSERT_FALSE(popup->isVisible());

    moveCursor(main.elsewhere());
    moveCursor(centreOf(circle));
    EXPECT_EQ(popup, circle->Popup());
    EXPECT_TRUE(popup->isVisible());
    EXPECT_EQ(left, popup->frameGeometry());
    EXPECT_FALSE(circle->Pinned());
    // Still one Buffer Enable popup, the same object as before, so Done hid it rather than
    // replacing it.
    EXPECT_EQ(1, countPopupsCaptioned("Buffer Enable"));
}

// ---- groups ------------------------------------------------------------------------------------

TEST(HighlightPopup, FiveCirclesShareOnePopupOwnedByTheFirstEntered)
{
    MainWindow main;
    TMainForm& form = *main.form;
    const std::vector<TBoardHighlight*> five = {form.IEN0Highlight, form.IEN1Highlight, form.IEN3Highlight,
                                                form.IEN4Highlight, form.BoardHighlight1};
    // group() lists the five in this order even when asked from a middle member.
    ASSERT_EQ(five, form.IEN3Highlight->group());
    auto expectGroup = [&](bool lit, const char* when, State state) {
        for (TBoardHighlight* circle : five) {
            EXPECT_EQ(lit, circle->Lit()) << circle->name().toStdString() << " " << when;
            EXPECT_EQ(state, circle->popupState()) << circle->name().toStdString() << " " << when;
            // Only IEN3Highlight, the first circle entered, holds the popup; the others share it.
            EXPECT_EQ(circle == form.IEN3Highlight, circle->Popup() != nullptr)
                << circle->name().toStdString() << " " << when;
        }
        EXPECT_FALSE(form.BufferHighlight->Lit() || form.resistorHighlight->Lit()) << when;
    };

    // No popup is built before the first enter.
    for (TBoardHighlight* circle : five) EXPECT_EQ(State::NotBuilt, circle->popupState());
    moveCursor(centreOf(form.IEN3Highlight));
    expectGroup(true, "after entering IEN3Highlight", State::Hover);
    TPopupForm* popup = form.IEN3Highlight->Popup();
    ASSERT_NE(nullptr, popup);
    EXPECT_TRUE(popup->isVisible());

    moveCursor(main.elsewhere());
    expectGroup(false, "after leaving", State::Closed);
    EXPECT_FALSE(popup->isVisible());

    // Entering later members shows the same popup without building another.
    for (TBoardHighlight* later : {form.BoardHighlight1, form.IEN0Highlight}) {
        moveCursor(centreOf(later));
        expectGroup(true, "after entering a later circle", State::Hover);
        EXPECT_EQ(popup, form.IEN3Highlight->Popup());
        EXPECT_TRUE(popup->isVisible());
        moveCursor(main.elsewhere());
        expectGroup(false, "after leaving a later circle", State::Closed);
    }
    // Leaving a circle that doesn't own the popup for the popup pins it all the same.
    moveCursor(centreOf(form.IEN1Highlight));
    // IEN1Highlight is entered, then the cursor moves into the popup, which pins the group until
    // the popup is left.
    moveCursor(popup->frameGeometry().center());
    expectGroup(true, "after leaving IEN1Highlight into the popup", State::PinnedUntilLeave);
    EXPECT_TRUE(popup->CloseOnLeave);
    EXPECT_TRUE(form.IEN3Highlight->Pinned());
    EXPECT_TRUE(main.entry("&Interrupt Enable")->checked());
    // Still one Interrupt Enable popup after all these enters.
    EXPECT_EQ(1, countPopupsCaptioned("Interrupt Enable"));
}

// A group whose popup caption and kind match a window that already exists builds none: its
// circles light and stay lit, as no popup of theirs ever closes.
TEST(HighlightPopup, AWindowOfTheSameCaptionAndKindKeepsAGroupFromBuildingItsPopup)
{
    enum class Other { GroupTitledOtherwise, PlainWindowOfThatKind, PlainWindowOfAnotherKind };
    struct Case {
        const char* name;
        Other other;
        bool builds;
    };
    // "Buffer &Enable" and "&Buffer Enable" are different titles and so different groups, yet both
    // popups would be captioned Buffer Enable.
    const Case cases[] = {
        {"a group titled Buffer &Enable entered before", Other::GroupTitledOtherwise, false},
        {"a window captioned Buffer Enable with tag 1", Other::PlainWindowOfThatKind, false},
        {"a window captioned Buffer Enable with tag 0", Other::PlainWindowOfAnotherKind, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Board fixture;
        TBoardHighlight* first = fixture.addCircle("Buffer &Enable", htSettings, {10, 10, 17, 25});
        TBoardHighlight* second = fixture.addCircle("&Buffer Enable", htSettings, {60, 10, 17, 25});
        TBoardHighlight* secondMate = fixture.addCircle("&Buffer Enable", htSettings, {110, 10, 17, 25});
        fixture.show();
        // Declared after the fixture so it is destroyed first; its tag decides whether it matches
        // the popup's kind.
        tk::Form plain(&fixture.root);
        plain.setCaption("Buffer Enable");
        plain.setTag(c.other == Other::PlainWindowOfThatKind ? 1 : 0);
        // The cursor is parked in the corner so the direct enter and leave calls decide alone, and
        // each leave finds it outside any popup.
        moveCursor(screenRect().bottomRight() - QPoint(2, 2));
        // The first group builds its popup, which closes on leave but still exists, hidden.
        if (c.other == Other::GroupTitledOtherwise) {
            first->MouseEnter();
            first->MouseLeave();
            ASSERT_NE(nullptr, first->Popup());
            ASSERT_FALSE(first->Popup()->isVisible());
        }

        second->MouseEnter();
        second->MouseLeave();
        tests::settle();
        const bool built = second->Popup() != nullptr;
        EXPECT_EQ(c.builds, built);
        // With no popup built there is nothing to close, so both members stay lit.
        EXPECT_EQ(!c.builds, second->Lit() && secondMate->Lit()) << "a group without a popup stays lit";
        if (c.other == Other::GroupTitledOtherwise) {
            EXPECT_FALSE(first->Popup()->isVisible());
            EXPECT_FALSE(first->Lit());
        }
    }
}

TEST(HighlightPopup, AGroupWhoseCirclesNameDifferentPanelsShowsThePanelOfTheCircleThatBuilt)
{
    Board fixture;
    TRadioPanel* firstPanel = fixture.addPanel({40, 150, 150, 60});
    TRadioPanel* secondPanel = fixture.addPanel({200, 150, 150, 60});
    fixture.addCircle("&Jumper", htSettings, {10, 10, 17, 25}, firstPanel);
    TBoardHighlight* second = fixture.addCircle("&Jumper", htSettings, {60, 10, 17, 25}, secondPanel);
    // Each circle keeps its own panel even though both are in one group.
    ASSERT_EQ(secondPanel, second->RadioPanel()) << "one group may name two panels";
    fixture.show();
    moveCursor(centreOf(second));
    ASSERT_NE(nullptr, second->Popup());
    // Only the second panel, from the circle that built the popup, moves into it; the first stays
    // on the window's client and is not shown.
    EXPECT_EQ(second->Popup()->client(), secondPanel->parentWidget());
    EXPECT_EQ(fixture.window->client(), firstPanel->parentWidget());
    EXPECT_FALSE(firstPanel->isVisible());
}

TEST(HighlightPopup, WithoutCreatePopupTheGroupLightsAndStaysLit)
{
    Board fixture;
    std::vector<TBoardHighlight*> group;
    for (int left : {10, 60, 110}) {
        group.push_back(fixture.addCircle("&Buffer Enable", htSettings, {left, 10, 17, 25}));
        // Set on every member, so no member of the group can build a popup.
        group.back()->setCreatePopup(false);
    }
    fixture.show();
    moveCursor(centreOf(group[1]));
    // Leaving does not unlight them, as there is no popup to close.
    moveCursor(screenRect().bottomRight() - QPoint(2, 2));
    for (TBoardHighlight* circle : group) {
        EXPECT_TRUE(circle->Lit());
        EXPECT_EQ(nullptr, circle->Popup());
    }
    EXPECT_EQ(0, countPopupsCaptioned("Buffer Enable"));
}

TEST(HighlightPopup, ACircleOutsideABoardImageActsAlone)
{
    tk::Component owner;
    tk::Form window(&owner);
    window.setGeometry(0, 400, 300, 200);
    auto* alone = new TBoardHighlight(nullptr, window.client());
    alone->setGeometry(10, 10, 17, 25);
    alone->setTitle("&Buffer Enable");
    auto* mate = new TBoardHighlight(nullptr, window.client());
    mate->setGeometry(60, 10, 17, 25);
    mate->setTitle("&Buffer Enable");
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    tests::settle();

    moveCursor(centreOf(alone));
    EXPECT_TRUE(alone->Lit());
    EXPECT_FALSE(mate->Lit());
    ASSERT_NE(nullptr, alone->Popup());
    clickCircle(alone);
    EXPECT_TRUE(alone->Pinned());
    EXPECT_FALSE(mate->Pinned());
    delete alone;
    delete mate;
}

// ---- popup-active ------------------------------------------------------------------------------

TEST(HighlightPopup, ActivationAndDeactivationRaiseTheGroupAndChooseItsLook)
{
    MainWindow main;
    TMainForm& form = *main.form;
    TBoardImage* board = main.board();
    const std::vector<TBoardHighlight*> others = {form.IEN0Highlight, form.IEN1Highlight, form.IEN4Highlight,
                                                  form.BoardHighlight1};
    TBoardHighlight* owner = form.IEN3Highlight;
    // The board's last five children are the ones on top. They must be the owner, then the four
    // others above it.
    auto expectGroupOnTop = [&](const char* when) {
        const QObjectList children = board->children();
        const int n = int(children.size());
        ASSERT_GE(n, 5);
        EXPECT_EQ(owner, children.at(n - 5)) << "the owner lies below the others " << when;
        for (int i = n - 4; i < n; ++i)
            EXPECT_NE(std::find(others.begin(), others.end(), children.at(i)), others.end()) << when;
    };

    moveCursor(centreOf(owner));
    clickCircle(owner);
    ASSERT_NE(nullptr, owner->Popup());
    ASSERT_EQ(owner->Popup(), QApplication::activeWindow());
    expectGroupOnTop("after activation");
    for (TBoardHighlight* circle : owner->group()) {
        // Activation gives every member of the group popup-active and the full look.
        EXPECT_TRUE(circle->PopupActive());
        EXPECT_EQ(&circle->FullImage(), &circle->currentImage());
    }

    // Another circle is raised to the top and the form activated; deactivation must still put the
    // group back on top.
    form.BufferHighlight->raise();
    form.activateWindow();
    tests::settle();
    ASSERT_EQ(&form, QApplication::activeWindow());
    expectGroupOnTop("after deactivation");
    for (TBoardHighlight* circle : owner->group()) {
        // After deactivation every member stays lit but shows the hot look.
        EXPECT_FALSE(circle->PopupActive());
        EXPECT_TRUE(circle->Lit());
        EXPECT_EQ(&circle->HotImage(), &circle->currentImage());
    }
    // What the board shows is the hot look.
    const QImage shown = board->grab().toImage();
    // Pixel 8, 12 lies inside the 17 x 25 circle, so the board's grabbed image there must match
    // the hot look.
    EXPECT_EQ(owner->HotImage().pixel(8, 12), shown.pixel(owner->geometry().topLeft() + QPoint(8, 12)));
    EXPECT_FALSE(form.BufferHighlight->PopupActive());
}

TEST(HighlightPopup, TheStartMessageOpensAndPinsTheFirstCirclesPopup)
{
    MainWindow main;
    TMainForm& form = *main.form;
    // The start message opens the board's First circle, which here is BufferHighlight.
    ASSERT_EQ(form.BufferHighlight, main.board()->First());
    tk::sendMessage(main.board(), kBoardImageStartMessage, 0, 0);
    tests::settle();
    TPopupForm* popup = form.BufferHighlight->Popup();
    ASSERT_NE(nullptr, popup);
    EXPECT_TRUE(popup->isVisible());
    EXPECT_TRUE(form.BufferHighlight->Lit());
    EXPECT_TRUE(form.BufferHighlight->Pinned());
    // A popup opened by the message is pinned outright, not only until left. It is active, and the
    // panel holds the focus.
    EXPECT_FALSE(popup->CloseOnLeave);
    EXPECT_TRUE(main.entry("&Buffer Enable")->checked());
    EXPECT_EQ(popup, QApplication::activeWindow());
    EXPECT_TRUE(form.BufferPanel->isAncestorOf(popup->focusWidget()));

    moveCursor(main.elsewhere());
    EXPECT_TRUE(popup->isVisible()) << "a pinned popup stays when the mouse moves on";
}

} // namespace
