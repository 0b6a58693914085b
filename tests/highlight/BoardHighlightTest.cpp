// The circle on its own: tint values, title texts, setters, the radio-panel
// rule, and what it prepares at its first paint.
#include "HighlightFixtures.h"

#include <QPaintEvent>
#include <QPalette>

using namespace tests;
using namespace tests::highlight;

namespace {

// Counts the paints a widget receives.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
};

// A circle over a plain parent whose background is uniform grey: what it prepares is the tint alone.
struct GreyParent {
    GreyParent()
    {
        QPalette grey = parent.palette();
        grey.setColor(QPalette::Window, QColor(128, 128, 128));
        parent.setPalette(grey);
        parent.resize(60, 60);
    }
    QWidget parent;
};

enum class Look { Rest, Full, Hot };

struct TintCase {
    THighlightType kind;
    Look look;
    int column;
    QRgb expected;
};

const TintCase kTintCases[] = {
    {htSettings, Look::Rest, 8, qRgb(138, 138, 118)},  {htSettings, Look::Rest, 1, qRgb(192, 192, 64)},
    {htSettings, Look::Rest, 15, qRgb(192, 192, 64)},  {htSettings, Look::Rest, 0, qRgb(128, 128, 128)},
    {htSettings, Look::Rest, 16, qRgb(128, 128, 128)}, {htSettings, Look::Full, 8, qRgb(148, 148, 108)},
    {htSettings, Look::Full, 1, qRgb(255, 255, 255)},  {htSettings, Look::Full, 15, qRgb(255, 255, 255)},
    {htSettings, Look::Full, 0, qRgb(128, 128, 128)},  {htSettings, Look::Full, 16, qRgb(128, 128, 128)},
    {htSettings, Look::Hot, 8, qRgb(143, 143, 113)},   {htSettings, Look::Hot, 1, qRgb(223, 223, 32)},
    {htSettings, Look::Hot, 15, qRgb(223, 223, 32)},   {htSettings, Look::Hot, 0, qRgb(128, 128, 128)},
    {htSettings, Look::Hot, 16, qRgb(128, 128, 128)},  {htOptions, Look::Rest, 8, qRgb(123, 123, 133)},
    {htOptions, Look::Rest, 1, qRgb(96, 96, 160)},     {htOptions, Look::Rest, 15, qRgb(96, 96, 160)},
    {htOptions, Look::Rest, 0, qRgb(128, 128, 128)},   {htOptions, Look::Hot, 8, qRgb(118, 118, 138)},
    {htOptions, Look::Hot, 1, qRgb(64, 64, 192)},      {htOptions, Look::Hot, 15, qRgb(64, 64, 192)},
    {htOptions, Look::Hot, 16, qRgb(128, 128, 128)},
};

const char* lookName(Look look) { return look == Look::Rest ? "Rest" : look == Look::Full ? "Full" : "Hot"; }

TEST(BoardHighlight, TintsA17By25GreyCircleByKindAndLook)
{
    for (const TintCase& c : kTintCases) {
        GreyParent grey;
        TBoardHighlight circle(nullptr, &grey.parent);
        circle.setGeometry(0, 0, 17, 25);
        circle.setHighlightType(c.kind);
        circle.PrepareImages();
        const QImage& image = c.look == Look::Rest   ? circle.RestImage()
                              : c.look == Look::Full ? circle.FullImage()
                                                     : circle.HotImage();
        ASSERT_EQ(QSize(17, 25), image.size());
        const QRgb got = image.pixel(c.column, 12);
        EXPECT_EQ(QColor(c.expected), QColor(got))
            << (c.kind == htSettings ? "settings " : "options ") << lookName(c.look) << "Image, column " << c.column;
    }
}

// A circle one pixel thin (or none) has no inside: it shows the background, whatever the look.
TEST(BoardHighlight, ACircleThinnerThanTwoPixelsIsLeftUntinted)
{
    for (const QSize size : {QSize(1, 25), QSize(17, 1), QSize(1, 1), QSize(0, 25)}) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(qRgb(128, 128, 128));
        const QImage before = image;
        for (const bool whiteCore : {false, true}) {
            TBoardHighlight::TintCircle(image, 1.0f, 0x0000FFFF, whiteCore);
            EXPECT_EQ(before, image) << size.width() << " x " << size.height();
        }
    }
}

TEST(BoardHighlight, DerivesCaptionAndIdentifierFromTheTitle)
{
    struct Case {
        const char* title;
        const char* caption;
        const char* identifier;
    };
    const Case cases[] = {
        {"&Buffer Enable", "Buffer Enable", "BufferEnable"},
        {"&Resistor pull Up/Down", "Resistor pull Up/Down", "ResistorpullUpDown"},
        {"2nd & 3rd", "2nd  3rd", "nd3rd"},
        {"_Jumper_J3", "_Jumper_J3", "_Jumper_J3"},
        {"", "", ""},
        {"&&", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(QString(c.caption), TBoardHighlight::StripAccelerators(c.title)) << c.title;
        EXPECT_EQ(QString(c.identifier), TBoardHighlight::MakeIdentifier(c.title)) << c.title;
        TBoardHighlight circle(nullptr);
        circle.setTitle("placeholder");
        circle.setTitle(c.title);
        EXPECT_EQ(QString(c.caption), circle.PopupCaption()) << c.title;
        EXPECT_EQ(QString(c.identifier), circle.TitleIdent()) << c.title;
    }
}

TEST(BoardHighlight, StartsAsA65By65SettingsCircle)
{
    TBoardHighlight circle(nullptr);
    EXPECT_EQ(QSize(65, 65), circle.size());
    EXPECT_EQ(htSettings, circle.HighlightType());
    EXPECT_EQ(tk::TColor(0x0000FFFF), circle.RingColor());
    EXPECT_FLOAT_EQ(0.5f, circle.RestStrength());
    EXPECT_FLOAT_EQ(1.0f, circle.FullStrength());
    EXPECT_FLOAT_EQ(0.75f, circle.HotStrength());
    EXPECT_TRUE(circle.CreatePopup());
    EXPECT_FALSE(circle.Lit() || circle.Pinned() || circle.PopupActive() || circle.Prepared());
    EXPECT_EQ(nullptr, circle.Popup());
    EXPECT_EQ(nullptr, circle.LinkedMenu());
}

// Equal values change nothing and repaint nothing; a new title repaints nothing either; a new
// kind repaints the images it already has with the new colour row, without rebuilding them.
TEST(BoardHighlight, SettersCompareFirstAndRepaintOnlyForANewKind)
{
    GreyParent grey;
    TBoardHighlight circle(nullptr, &grey.parent);
    circle.setGeometry(5, 5, 17, 25);
    circle.setTitle("&Buffer Enable");
    grey.parent.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grey.parent));
    tests::settle();
    ASSERT_TRUE(circle.Prepared());
    const QImage restBefore = circle.RestImage();

    PaintCounter counter(&circle);
    circle.setHighlightType(htSettings);
    circle.setTitle("&Buffer Enable");
    tests::settle();
    EXPECT_EQ(0, counter.paints) << "assigning the current kind or title";

    circle.setTitle("&Interrupt Enable");
    tests::settle();
    EXPECT_EQ(0, counter.paints) << "assigning a new title";
    EXPECT_EQ(QString("Interrupt Enable"), circle.PopupCaption());

    circle.setHighlightType(htCalibration);
    tests::settle();
    EXPECT_GE(counter.paints, 1) << "assigning a new kind";
    EXPECT_EQ(tk::TColor(0x000000FF), circle.RingColor());
    EXPECT_EQ(restBefore, circle.RestImage()) << "a kind change must not rebuild the images";
}

// Circles of one parent: a panel that a circle of another title or kind names is refused
// without a word outside design mode; one of the same title and kind may share it.
TEST(BoardHighlight, RadioPanelSetterRefusesAPanelOfAnotherGroup)
{
    struct Case {
        const char* title;
        THighlightType kind;
        bool shares;
    };
    const Case cases[] = {
        {"&Buffer Enable", htSettings, true},
        {"&Interrupt Enable", htSettings, false},
        {"&Buffer Enable", htOptions, false},
        {"&buffer Enable", htSettings, false},
    };
    for (const Case& c : cases) {
        QWidget parent; // the check walks the parent's children whatever the parent is
        TRadioPanel taken(nullptr), previous(nullptr);
        TBoardHighlight holder(nullptr, &parent);
        holder.setTitle("&Buffer Enable");
        holder.setRadioPanel(&taken);
        TBoardHighlight other(nullptr, &parent);
        other.setTitle(c.title);
        other.setHighlightType(c.kind);
        other.setRadioPanel(&previous);

        other.setRadioPanel(&taken); // the test's main fails on any message box
        EXPECT_EQ(c.shares ? &taken : &previous, other.RadioPanel()) << c.title << " kind " << c.kind;
        EXPECT_EQ(&taken, holder.RadioPanel());
    }
}

// A class of its own drawn from the circle, as another program's layout might add.
class MarkedHighlight : public TBoardHighlight {
public:
    using TBoardHighlight::TBoardHighlight;
};

// Beside a circle of the board, each candidate is of its group only with the same title, exactly as written,
// the same kind, and the circle's own class; entering the circle lights its group and nothing else.
TEST(BoardHighlight, AGroupIsTheExactClassWithTheSameTitleAndKind)
{
    struct Candidate {
        const char* title;
        THighlightType kind;
        bool derived;
        bool member;
    };
    const Candidate candidates[] = {
        {"&Buffer Enable", htSettings, false, true},
        {"&buffer enable", htSettings, false, false},
        {"&Buffer Enable", htOptions, false, false},
        {"&Buffer Enable", htSettings, true, false},
    };
    Board fixture;
    TBoardHighlight* first = fixture.addCircle("&Buffer Enable", htSettings, {10, 10, 17, 25});
    std::vector<TBoardHighlight*> expectedGroup{first};
    int left = 60;
    for (const Candidate& c : candidates) {
        TBoardHighlight* circle = nullptr;
        if (c.derived) {
            circle = new MarkedHighlight(nullptr, fixture.board);
            circle->setGeometry(left, 10, 17, 25);
            circle->setHighlightType(c.kind);
            circle->setTitle(c.title);
            fixture.circles.push_back(circle);
        } else {
            circle = fixture.addCircle(c.title, c.kind, {left, 10, 17, 25});
        }
        if (c.member) expectedGroup.push_back(circle);
        left += 50;
    }
    EXPECT_EQ(expectedGroup, first->group());

    fixture.show();
    moveCursor(centreOf(first));
    for (std::size_t i = 0; i < std::size(candidates); ++i) {
        const Candidate& c = candidates[i];
        EXPECT_EQ(c.member, fixture.circles[i + 1]->Lit())
            << c.title << " kind " << c.kind << (c.derived ? ", derived class" : "");
    }
    // Off the board again, so that the tests after this one find no circle under the cursor.
    moveCursor(screenRect().bottomRight() - QPoint(2, 2));
}

// Design mode: a refusal is reported, and a new panel offers to synchronise the rest of the group.
TEST(BoardHighlight, RadioPanelSetterAsksInDesignMode)
{
    TBoardImage board(nullptr);
    board.setDesigning(true);
    TRadioPanel panelA(nullptr), panelB(nullptr);
    panelA.setName("PanelA");
    panelB.setName("PanelB");
    auto makeCircle = [&](const char* name, const char* title) {
        auto* circle = new TBoardHighlight(nullptr, &board);
        circle->setName(name);
        circle->setTitle(title);
        circle->setDesigning(true);
        return circle;
    };
    TBoardHighlight* first = makeCircle("FirstHighlight", "&Interrupt Enable");
    TBoardHighlight* second = makeCircle("SecondHighlight", "&Interrupt Enable");
    TBoardHighlight* third = makeCircle("ThirdHighlight", "&Interrupt Enable");
    TBoardHighlight* stranger = makeCircle("StrangerHighlight", "&Buffer Enable");
    first->setLoading(true); // loading: no questions yet
    first->setRadioPanel(&panelA);
    first->setLoading(false);
    second->setLoading(true);
    second->setRadioPanel(&panelA);
    second->setLoading(false);

    {
        tests::MessageBoxScript script;
        stranger->setRadioPanel(&panelA);
        EXPECT_EQ(nullptr, stranger->RadioPanel());
        ASSERT_EQ(1u, script.asked().size());
        EXPECT_EQ(QString("PanelA has already been assigned to FirstHighlight."), script.asked()[0].text);
        EXPECT_EQ(QString("Error"), script.asked()[0].title);
        EXPECT_EQ(tk::mb::OK | tk::mb::IconError, script.asked()[0].flags);
    }
    {
        tests::MessageBoxScript script({tk::idYes, tk::idNo});
        third->setRadioPanel(&panelB);
        EXPECT_EQ(&panelB, third->RadioPanel());
        ASSERT_EQ(2u, script.asked().size());
        EXPECT_EQ(QString("ThirdHighlight's RadioPanel property changed. Synchronize linked component FirstHighlight?"),
                  script.asked()[0].text);
        EXPECT_EQ(
            QString("ThirdHighlight's RadioPanel property changed. Synchronize linked component SecondHighlight?"),
            script.asked()[1].text);
        for (const auto& asked : script.asked()) {
            EXPECT_EQ(QString("Confirm"), asked.title);
            EXPECT_EQ(tk::mb::YesNo | tk::mb::IconQuestion, asked.flags);
        }
        EXPECT_EQ(&panelB, first->RadioPanel()) << "answered Yes";
        EXPECT_EQ(&panelA, second->RadioPanel()) << "answered No";
        EXPECT_EQ(nullptr, stranger->RadioPanel()) << "not of the group";
    }
}

// The three looks come from what the board shows beneath at the first paint: the picture and
// every earlier circle that overlaps; the menu entry is made at the same moment.
TEST(BoardHighlight, PreparesItsLooksAndMenuEntryAtTheFirstPaint)
{
    Board fixture(qRgb(128, 128, 128));
    TBoardHighlight* earlier = fixture.addCircle("&Buffer Enable", htSettings, {10, 10, 17, 25});
    TBoardHighlight* later = fixture.addCircle("&Interrupt Enable", htSettings, {18, 10, 17, 25});
    EXPECT_FALSE(earlier->Prepared());
    EXPECT_EQ(nullptr, topMenu(fixture.menu, "&Settings"));

    fixture.show();
    ASSERT_TRUE(earlier->Prepared());
    ASSERT_TRUE(later->Prepared());

    QImage expected(17, 25, QImage::Format_RGB32);
    expected.fill(qRgb(128, 128, 128));
    TBoardHighlight::TintCircle(expected, 0.5f, 0x0000FFFF, false);
    EXPECT_EQ(expected, earlier->RestImage().convertToFormat(QImage::Format_RGB32));

    // The later circle's column 0 lies on its own rim, untinted, over the earlier circle's centre.
    EXPECT_EQ(QColor(138, 138, 118), QColor(later->RestImage().pixel(0, 12)));
    EXPECT_EQ(QColor(138, 138, 118), QColor(later->FullImage().pixel(0, 12)));
    EXPECT_EQ(QColor(128, 128, 128), QColor(earlier->RestImage().pixel(16, 12)));

    EXPECT_EQ(fixture.menu, earlier->LinkedMenu());
    EXPECT_EQ(QStringList({"&File", "&Settings", "&Help"}), captions(fixture.menu->items()));
    EXPECT_EQ(QStringList({"&Buffer Enable", "&Interrupt Enable"}),
              captions(topMenu(fixture.menu, "&Settings")->items()));

    // The board shows the rest look of each circle where it lies.
    const QImage shown = fixture.board->grab().toImage();
    EXPECT_EQ(QColor(138, 138, 118), QColor(shown.pixel(18 + 8, 10 + 12)));

    // Prepared once: a new photograph does not reach the looks.
    QImage black(60, 24, QImage::Format_RGB32);
    black.fill(Qt::black);
    fixture.board->Picture().setImage(black);
    tests::settle();
    EXPECT_EQ(expected, earlier->RestImage().convertToFormat(QImage::Format_RGB32));
    EXPECT_EQ(QColor(138, 138, 118), QColor(fixture.board->grab().toImage().pixel(10 + 8, 10 + 12)));
    EXPECT_EQ(QColor(Qt::black), QColor(fixture.board->grab().toImage().pixel(100, 100)));
}

TEST(BoardHighlight, ACircleOutsideABoardImagePaintsButHasNoMenu)
{
    GreyParent grey;
    TBoardHighlight circle(nullptr, &grey.parent);
    circle.setGeometry(0, 0, 17, 25);
    circle.setTitle("&Buffer Enable");
    grey.parent.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grey.parent));
    tests::settle();
    EXPECT_TRUE(circle.Prepared());
    EXPECT_EQ(nullptr, circle.LinkedMenu());
    EXPECT_EQ(QColor(138, 138, 118), QColor(circle.RestImage().pixel(8, 12)));
}

} // namespace
