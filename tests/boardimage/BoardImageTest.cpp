// The board image: centring in its window, the design position, drawing modes,
// aspect ratio, auto-size, design mode, quiet setters and the start message.
#include "SetupCtrls/BoardImage.h"
#include "SetupCtrls/BoardHighlight.h"
#include "tests/support/TestSupport.h"
#include "toolkit/Application.h"
#include "toolkit/Color.h"
#include "toolkit/Form.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>
#include <QTest>
#include <functional>
#include <memory>

namespace {

// Tests TBoardImage in real windows and through direct calls. BoardInWindow places a stretched
// board at kLayoutBounds on a tk::Form, shows the form at a chosen outer size and waits for
// paints; the centring, quiet-setter and start-message tests build on it. Parameterised suites
// drive the design-mode height, the picture's destination rectangle and CanAutoSize's answers from
// small case tables, each printed by name. PaintCounter counts paints and settle drains queued
// work. kLayoutBounds is the board's rectangle before any centring, and its top-left is the
// expected design position.
constexpr QRect kLayoutBounds(96, 242, 662, 261);

// Counts a widget's paints, so a test can tell whether a setter repainted. A
// filter rather than a subclass: circles treat only a plain TBoardImage as their board.
class PaintCounter : public QObject {
public:
    // Installs itself as the watched widget's event filter; the widget does not own it, so the
    // fixture holds it separately.
    explicit PaintCounter(QWidget* watched) { watched->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) ++paints;
        // Returning false lets every paint still reach the board; the filter only counts.
        return false;
    }
};

// Gives the board a red picture of the given size, through its Picture property.
void setRedPicture(TBoardImage& board, QSize size)
{
    // A solid RGB32 fill makes every covered pixel the same opaque red, so any pixel inside the
    // destination can be checked against Qt::red.
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::red);
    tk::Picture picture;
    picture.setImage(image);
    // Setting the picture through the property lets the board react as it does to a property
    // change, including the AutoSize resize and the aspect ratio that other tests check.
    board.setPicture(picture);
}

// Lets every paint and what it queued run.
void settle()
{
    // A paint may queue more work, so three rounds of settling with short waits let that work run
    // too.
    for (int i = 0; i < 3; ++i) {
        tests::settle();
        QTest::qWait(10);
    }
}

// A window holding a board set up as the main window's layout sets it up.
class BoardInWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The form is the first argument and its client area the parent widget; the fixture keeps
        // only a raw pointer and never deletes the board.
        board = new TBoardImage(&form, form.client());
        counter = std::make_unique<PaintCounter>(board);
        // AutoSize goes off before the geometry and picture are set, or the 600 by 237 picture
        // would resize the board away from kLayoutBounds.
        board->setAutoSize(false);
        board->setGeometry(kLayoutBounds);
        board->setStretch(true);
        setRedPicture(*board, {600, 237});
    }

    void showWithOuterSize(int width, int height)
    {
        form.setOuterSize(width, height);
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        form.setOuterSize(width, height); // the frame may be known only once the window exists
        settle();
        // These checks make every later expectation start from a window of exactly the requested
        // outer size that the board has painted in at least once, since centring happens at a
        // paint.
        ASSERT_EQ(QSize(width, height), form.outerSize());
        ASSERT_GT(counter->paints, 0);
    }

    tk::Form form;
    TBoardImage* board = nullptr;
    std::unique_ptr<PaintCounter> counter;
};

// outer is the form's outer size including its frame; centred is the board's expected top-left,
// half the difference between the outer size and the board's size on each axis.
struct CentringCase {
    const char* name;
    QSize outer;
    QPoint centred;
};

// gtest prints a case through this, so lists and failures show its name rather than its bytes.
void PrintTo(const CentringCase& c, std::ostream* os) { *os << c.name; }

class BoardCentring : public BoardInWindow, public ::testing::WithParamInterface<CentringCase> {};

TEST_P(BoardCentring, CentresOnTheWholeWindowAtItsFirstPaint)
{
    // Before the form is shown the board still sits at the layout position; centring waits for the
    // first paint.
    EXPECT_EQ(kLayoutBounds.topLeft(), board->pos());
    showWithOuterSize(GetParam().outer.width(), GetParam().outer.height());
    EXPECT_EQ(GetParam().centred, board->pos());
    EXPECT_EQ(kLayoutBounds.size(), board->size());
    // The first centring saves the position it replaced as the design position, so that position
    // stays the layout's top-left.
    EXPECT_TRUE(board->DesignPosSaved());
    EXPECT_EQ(kLayoutBounds.topLeft(), QPoint(board->DesignLeft(), board->DesignTop()));
}

// (812 - 662) / 2 = 75, (612 - 261) / 2 = 175; (601 - 662) / 2 truncates to -30.
INSTANTIATE_TEST_SUITE_P(BoardImage, BoardCentring,
                         ::testing::Values(CentringCase{"WiderThanTheBoard", {812, 612}, {75, 175}},
                                           CentringCase{"NarrowerThanTheBoard", {601, 612}, {-30, 175}}),
                         tests::CaseName());

TEST_F(BoardInWindow, TakesItsNewCentredPlaceAtTheNextPaintAndKeepsItsDesignPosition)
{
    showWithOuterSize(812, 612);
    ASSERT_EQ(QPoint(75, 175), board->pos());

    // A larger window re-centres the board at the next paint: (900 - 662) / 2 = 119 and (700 -
    // 261) / 2 = 219.
    form.setOuterSize(900, 700);
    settle();
    EXPECT_EQ(QPoint(119, 219), board->pos());

    board->move(3, 4); // moved by code, it returns at its next paint
    board->update();
    settle();
    EXPECT_EQ(QPoint(119, 219), board->pos());
    // Neither the re-centring nor the move by code changes the design position.
    EXPECT_EQ(kLayoutBounds.topLeft(), QPoint(board->DesignLeft(), board->DesignTop()));
}

TEST_F(BoardInWindow, StandsCentredInAWindowThatOpensMaximised)
{
    form.setOuterSize(812, 612);
    form.showMaximized();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    settle();
    // frameGeometry includes the frame, matching the outer size the centring uses; the maximised
    // size depends on the screen, so the expected position is computed from it.
    const QSize outer = form.frameGeometry().size();
    // Maximising must really change the size, or this test would only repeat the 812 by 612 case.
    ASSERT_NE(QSize(812, 612), outer);
    EXPECT_EQ(QPoint((outer.width() - 662) / 2, (outer.height() - 261) / 2), board->pos());
    EXPECT_EQ(kLayoutBounds.topLeft(), QPoint(board->DesignLeft(), board->DesignTop()));
}

TEST_F(BoardInWindow, StaysWhereItIsWithoutCenterOnForm)
{
    // With CenterOnForm off the paint leaves the board at its layout position, and the design
    // position is still that same point.
    board->setCenterOnForm(false);
    showWithOuterSize(812, 612);
    EXPECT_EQ(kLayoutBounds.topLeft(), board->pos());
    EXPECT_EQ(kLayoutBounds.topLeft(), QPoint(board->DesignLeft(), board->DesignTop()));
}

// width is the board's width before the paint, picture the picture's size, and height the expected
// height once the paint has run.
struct DesignCase {
    const char* name;
    bool scale;
    int width;
    QSize picture;
    int height; // from 300 at the next paint
};

// Lists and failures name the case, not its bytes.
void PrintTo(const DesignCase& c, std::ostream* os) { *os << c.name; }

class DesignMode : public ::testing::TestWithParam<DesignCase> {};

// In design mode the board keeps its place and, with Scale on, the picture's
// proportion, rounded to the nearest pixel with halves to the even one.
TEST_P(DesignMode, ScalesItsHeightAtTheNextPaintAndDoesNotCentre)
{
    const DesignCase& c = GetParam();
    tk::Form designer;
    auto* designed = new TBoardImage(&designer, designer.client());
    designed->setDesigning(true);
    designed->setAutoSize(false);
    designed->setScale(c.scale);
    // A height of 300 is off the picture's proportion in every scaled case, so scaling shows as a
    // change of height.
    designed->setGeometry(96, 242, c.width, 300);
    setRedPicture(*designed, c.picture);
    EXPECT_EQ(300, designed->height()) << "nothing scales before the paint";
    designer.setOuterSize(812, 612);
    designer.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&designer));
    settle();
    EXPECT_EQ(QRect(96, 242, c.width, c.height), designed->geometry());
}

// Scaled height is width times picture height over picture width: 662 * 237 / 600 = 261.49 rounds
// to 261, 5 / 2 = 2.5 to 2 and 7 / 2 = 3.5 to 4.
INSTANTIATE_TEST_SUITE_P(BoardImage, DesignMode,
                         ::testing::Values(DesignCase{"BoardPhotograph", true, 662, {600, 237}, 261}, // 261.49
                                           DesignCase{"HalfRoundsDownToEven", true, 5, {2, 1}, 2}, // 2.5
                                           DesignCase{"HalfRoundsUpToEven", true, 7, {2, 1}, 4}, // 3.5
                                           DesignCase{"ScaleOff", false, 662, {600, 237}, 300}),
                         tests::CaseName());

// Holds a bool property's getter and setter as member pointers, so one test can run over every
// property in the table.
struct PropertySetter {
    const char* name;
    bool (TBoardImage::*get)() const;
    void (TBoardImage::*set)(bool);
};

// Lists and failures name the case, not its bytes.
void PrintTo(const PropertySetter& c, std::ostream* os) { *os << c.name; }

class QuietSetter : public BoardInWindow, public ::testing::WithParamInterface<PropertySetter> {};

TEST_P(QuietSetter, SettingTheSameValueDoesNotRepaint)
{
    showWithOuterSize(812, 612);
    const PropertySetter& p = GetParam();
    // std::invoke rather than board->*: GCC's vptr check misreads a member-pointer
    // call on a member of a multiply derived fixture and reports a fault that is not there.
    const bool value = std::invoke(p.get, board);
    // Setting the value the board already holds must cause no paint, even after settling.
    int before = counter->paints;
    std::invoke(p.set, board, value);
    settle();
    EXPECT_EQ(before, counter->paints) << p.name << " repainted for an unchanged value";

    before = counter->paints;
    // Flipping the value must repaint, and the getter must then report the new value.
    std::invoke(p.set, board, !value);
    settle();
    EXPECT_GT(counter->paints, before) << p.name << " did not repaint for a new value";
    EXPECT_EQ(!value, std::invoke(p.get, board));
}

INSTANTIATE_TEST_SUITE_P(BoardImage, QuietSetter,
                         ::testing::Values(PropertySetter{"Stretch", &TBoardImage::Stretch, &TBoardImage::setStretch},
                                           PropertySetter{"Center", &TBoardImage::Center, &TBoardImage::setCenter},
                                           PropertySetter{"Scale", &TBoardImage::Scale, &TBoardImage::setScale},
                                           PropertySetter{"Transparent", &TBoardImage::Transparent,
                                                          &TBoardImage::setTransparent}),
                         tests::CaseName());

// board is the widget's size; destination is where the 600 by 237 picture is drawn, and it may run
// past the widget's edges.
struct DrawCase {
    const char* name;
    QSize board;
    bool stretch;
    bool center;
    QRect destination;
};

// Lists and failures name the case, not its bytes.
void PrintTo(const DrawCase& c, std::ostream* os) { *os << c.name; }

class PictureDrawing : public ::testing::TestWithParam<DrawCase> {};

TEST_P(PictureDrawing, DrawsIntoTheDestinationRectangle)
{
    const DrawCase& c = GetParam();
    TBoardImage board(nullptr);
    board.setAutoSize(false);
    board.resize(c.board);
    board.setStretch(c.stretch);
    board.setCenter(c.center);
    setRedPicture(board, {600, 237});
    // The rectangle is compared before any paint, and the grab then checks that the drawing agrees
    // with it.
    EXPECT_EQ(c.destination, board.destinationRect());

    const QImage shot = board.grab().toImage();
    // Intersecting with the widget keeps the pixel checks inside the grabbed image when the
    // destination runs off it.
    const QRect shown = c.destination & board.rect();
    EXPECT_EQ(QColor(Qt::red).rgb(), shot.pixel(shown.topLeft()));
    EXPECT_EQ(QColor(Qt::red).rgb(), shot.pixel(shown.bottomRight()));
    const QRgb face = tk::toQColor(tk::clBtnFace).rgb();
    // Only corners outside the destination are checked, and they must show the button-face
    // background, not the picture.
    for (const QPoint& corner : {board.rect().topLeft(), board.rect().bottomRight()})
        if (!c.destination.contains(corner)) {
            EXPECT_EQ(face, shot.pixel(corner)) << "uncovered corner";
        }
}

// Center places the picture at (662 - 600) / 2 = 31 and (261 - 237) / 2 = 12; with Stretch the
// picture fills the whole board whatever Center says.
INSTANTIATE_TEST_SUITE_P(
    BoardImage, PictureDrawing,
    ::testing::Values(DrawCase{"Stretch", {662, 261}, true, false, {0, 0, 662, 261}},
                      DrawCase{"StretchWinsOverCenter", {662, 261}, true, true, {0, 0, 662, 261}},
                      DrawCase{"Center", {662, 261}, false, true, {31, 12, 600, 237}},
                      // (105 - 600) / 2 and (105 - 237) / 2 truncate toward zero.
                      DrawCase{"CenterOfALargerPicture", {105, 105}, false, true, {-247, -66, 600, 237}},
                      DrawCase{"TopLeftCorner", {662, 261}, false, false, {0, 0, 600, 237}}),
    tests::CaseName());

// A board grown past a picture that once covered it must not keep showing stale pixels.
TEST(BoardPicture, ShowsTheBackgroundWhereAGrownBoardIsUncovered)
{
    TBoardImage board(nullptr);
    board.setAutoSize(false);
    board.resize(600, 237);
    setRedPicture(board, {600, 237});
    // Grown after the picture was set, with AutoSize off, so the picture now covers only the
    // top-left 600 by 237.
    board.resize(662, 261);
    QPixmap canvas(board.size());
    // Rendering onto green shows whether the board paints its uncovered part; green at (650, 250)
    // would mean it left that area unpainted.
    canvas.fill(Qt::green);
    board.render(&canvas);
    const QImage shot = canvas.toImage();
    EXPECT_EQ(QColor(Qt::red).rgb(), shot.pixel(0, 0));
    EXPECT_EQ(tk::toQColor(tk::clBtnFace).rgb(), shot.pixel(650, 250));
}

TEST(BoardPicture, DrawsADashedFrameInDesignMode)
{
    TBoardImage board(nullptr);
    board.setAutoSize(false);
    board.resize(120, 60);
    board.setDesigning(true);
    const QImage shot = board.grab().toImage();
    const QRgb face = tk::toQColor(tk::clBtnFace).rgb();
    int dark = 0;
    int light = 0;
    // On the top row, button-face pixels count as gaps and any other colour as frame; both counts
    // must be high for a dashed line.
    for (int x = 0; x < board.width(); ++x) (shot.pixel(x, 0) == face ? light : dark)++;
    EXPECT_GT(dark, 20) << "no frame along the top edge";
    EXPECT_GT(light, 10) << "the frame along the top edge is not dashed";
    EXPECT_EQ(face, shot.pixel(60, 30)) << "the frame has no fill";
}

TEST(BoardPicture, SetsTheAspectRatioFromAPictureWithArea)
{
    TBoardImage board(nullptr);
    // Without a picture the ratio is 1.0; a 600 by 237 picture gives 237 / 600 = 0.395.
    EXPECT_DOUBLE_EQ(1.0, board.AspectRatio());
    setRedPicture(board, {600, 237});
    EXPECT_NEAR(0.395, board.AspectRatio(), 1e-3);
    // An empty picture has no area, so the previous ratio stays.
    board.setPicture(tk::Picture());
    EXPECT_NEAR(0.395, board.AspectRatio(), 1e-3) << "an empty picture leaves the ratio alone";
}

TEST(BoardPicture, AutoSizeTakesThePicturesSizeInPlace)
{
    // The same calls with AutoSize on and off; when on, the board keeps its top-left and takes the
    // picture's 600 by 237.
    for (bool autoSize : {true, false}) {
        TBoardImage board(nullptr);
        board.setAutoSize(autoSize);
        board.setGeometry(40, 30, 662, 261);
        setRedPicture(board, {600, 237});
        EXPECT_EQ(autoSize ? QRect(40, 30, 600, 237) : QRect(40, 30, 662, 261), board.geometry());
    }
}

// answer is the width and height CanAutoSize leaves in its in-out arguments after being given 662
// by 261.
struct AutoSizeCase {
    const char* name;
    TAlign align;
    bool designing;
    QSize picture;
    QSize answer; // proposed from 662 x 261
};

// Lists and failures name the case, not its bytes.
void PrintTo(const AutoSizeCase& c, std::ostream* os) { *os << c.name; }

class AutoSizeAnswer : public ::testing::TestWithParam<AutoSizeCase> {};

TEST_P(AutoSizeAnswer, ProposesThePicturesSidesThatTheAlignmentLeavesFree)
{
    const AutoSizeCase& c = GetParam();
    TBoardImage board(nullptr);
    board.setAutoSize(false);
    // An empty picture size in the table means no picture is set at all.
    if (!c.picture.isEmpty()) setRedPicture(board, c.picture);
    board.setAlign(c.align);
    board.setDesigning(c.designing);
    int width = 662;
    int height = 261;
    // Every case returns true; a side the alignment stretches keeps its proposed value, so top and
    // bottom keep the width, left and right keep the height, and client keeps both.
    EXPECT_TRUE(board.CanAutoSize(width, height));
    EXPECT_EQ(c.answer, QSize(width, height));
}

// Without a picture the answer is 0 by 0 when running, but in design mode the proposed size is
// kept.
INSTANTIATE_TEST_SUITE_P(BoardImage, AutoSizeAnswer,
                         ::testing::Values(AutoSizeCase{"AlignNone", alNone, false, {600, 237}, {600, 237}},
                                           AutoSizeCase{"AlignTop", alTop, false, {600, 237}, {662, 237}},
                                           AutoSizeCase{"AlignBottom", alBottom, false, {600, 237}, {662, 237}},
                                           AutoSizeCase{"AlignLeft", alLeft, false, {600, 237}, {600, 261}},
                                           AutoSizeCase{"AlignRight", alRight, false, {600, 237}, {600, 261}},
                                           AutoSizeCase{"AlignClient", alClient, false, {600, 237}, {662, 261}},
                                           AutoSizeCase{"DesigningWithoutPicture", alNone, true, {}, {662, 261}},
                                           AutoSizeCase{"DesigningWithPicture", alNone, true, {600, 237}, {600, 237}},
                                           AutoSizeCase{"RunningWithoutPicture", alNone, false, {}, {0, 0}}),
                         tests::CaseName());

// The help window's Start: the First circle's group lights, its popup opens and stays pinned.
class StartMessage : public BoardInWindow {
protected:
    // Makes a 17 by 25 highlight on the board at the given point; circles sharing a title light
    // together as one group.
    TBoardHighlight* circle(const QString& title, QPoint at)
    {
        auto* made = new TBoardHighlight(&form, board);
        made->setTitle(title);
        made->setGeometry(QRect(at, QSize(17, 25)));
        return made;
    }
};

TEST_F(StartMessage, DoesNothingWithoutFirst)
{
    TBoardHighlight* buffer = circle("&Buffer Enable", {119, 5});
    showWithOuterSize(812, 612);
    // An unchanged count of application forms shows that the message created no popup window.
    const std::size_t forms = tk::Application::instance()->forms().size();
    EXPECT_EQ(0, tk::sendMessage(board, kBoardImageStartMessage));
    EXPECT_FALSE(buffer->Lit());
    EXPECT_EQ(nullptr, buffer->Popup());
    EXPECT_EQ(forms, tk::Application::instance()->forms().size());
}

TEST_F(StartMessage, OpensAndPinsThePopupOfFirstAndItsGroup)
{
    TBoardHighlight* first = circle("&Buffer Enable", {119, 5});
    TBoardHighlight* other = circle("&Interrupt Enable", {138, 5});
    TBoardHighlight* mate = circle("&Buffer Enable", {245, 5});
    // setFirst names the circle the start message acts on; without it the message does nothing.
    board->setFirst(first);
    showWithOuterSize(812, 612);

    tk::sendMessage(board, kBoardImageStartMessage);
    // The popup and lighting are checked only after settling, so queued work from the message has
    // run.
    settle();

    ASSERT_NE(nullptr, first->Popup());
    EXPECT_TRUE(first->Popup()->isVisible());
    EXPECT_EQ(first->PopupCaption(), first->Popup()->Caption());
    EXPECT_TRUE(first->Pinned()) << "the popup's owner holds the pinned state";
    EXPECT_TRUE(first->Lit());
    EXPECT_TRUE(mate->Lit());
    EXPECT_EQ(nullptr, mate->Popup()) << "the group shares the popup of the circle that built it";
    EXPECT_FALSE(other->Lit());
    EXPECT_EQ(nullptr, other->Popup());
}

} // namespace
