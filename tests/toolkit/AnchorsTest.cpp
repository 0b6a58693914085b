// Anchors: how a control follows its parent's size, for each combination of
// anchored edges, and for anchors set while the parent was still hidden.
#include "toolkit/Anchors.h"
#include "tests/support/TestSupport.h"
#include "toolkit/Form.h"

#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>

namespace {

using tk::Anchor;

constexpr QSize kPopupClient(217, 150); // a popup built for a 217-wide panel
constexpr QSize kGrown(300, 200);

struct AnchorCase {
    const char* name;
    tk::Anchors anchors;
    QRect before; // in a kPopupClient parent
    QRect after; // once the parent is kGrown
};

// Lists and failures name the case, not its bytes.
void PrintTo(const AnchorCase& c, std::ostream* os) { *os << c.name; }

const AnchorCase kCases[] = {
    {"LeftTopUnmoved", tk::kDefaultAnchors, {6, 10, 58, 25}, {6, 10, 58, 25}},
    {"LeftAndRightStretch", Anchor::Left | Anchor::Right | Anchor::Top, {6, 10, 205, 25}, {6, 10, 288, 25}},
    {"RightOnlyKeepsItsDistance", Anchor::Right | Anchor::Top, {153, 10, 58, 25}, {236, 10, 58, 25}},
    {"BottomOnlyKeepsItsDistance", Anchor::Left | Anchor::Bottom, {6, 106, 58, 25}, {6, 156, 58, 25}},
    // The popup's Next button at (217 - 58) / 2: centre 108 of 217 is 149.3 of
    // 300, so left 120, within a pixel of (300 - 58) / 2.
    {"NeitherKeepsTheCentreProportion", tk::Anchors(Anchor::Bottom), {79, 106, 58, 25}, {120, 156, 58, 25}},
    {"NeitherVertically", tk::Anchors(Anchor::Left), {6, 50, 58, 25}, {6, 71, 58, 25}},
    {"AllFourStretchBothWays", tk::kAllAnchors, {6, 6, 205, 138}, {6, 6, 288, 188}},
};

class Anchoring : public ::testing::TestWithParam<AnchorCase> {};

TEST_P(Anchoring, FollowsTheParentsSize)
{
    const AnchorCase& c = GetParam();
    QWidget parent;
    parent.resize(kPopupClient);
    QWidget control(&parent);
    control.setGeometry(c.before);
    parent.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
    tk::setAnchors(&control, c.anchors);
    EXPECT_EQ(c.anchors, tk::anchorsOf(&control));

    parent.resize(kGrown);
    EXPECT_EQ(c.after, control.geometry());

    // Every size is measured from the same reference, so steps don't drift.
    for (int width : {233, 251, 262, 281}) parent.resize(width, 171);
    parent.resize(kGrown);
    EXPECT_EQ(c.after, control.geometry());
    parent.resize(kPopupClient);
    EXPECT_EQ(c.before, control.geometry());
}

INSTANTIATE_TEST_SUITE_P(Anchors, Anchoring, ::testing::ValuesIn(kCases), tests::CaseName());

// Anchors set before the window is first shown must follow resizes made after.
TEST(Anchoring, AnchorsSetWhileTheParentIsHiddenWorkOnceItIsShown)
{
    const AnchorCase& next = kCases[4];
    {
        SCOPED_TRACE("plain window");
        QWidget parent;
        parent.resize(kPopupClient);
        QWidget control(&parent);
        control.setGeometry(next.before);
        tk::setAnchors(&control, next.anchors);
        parent.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
        EXPECT_EQ(next.before, control.geometry());
        parent.resize(kGrown);
        EXPECT_EQ(next.after, control.geometry());
    }
    {
        SCOPED_TRACE("form client area");
        tk::Form form;
        form.setClientSize(kPopupClient.width(), kPopupClient.height());
        QWidget control(form.client());
        control.setGeometry(next.before);
        tk::setAnchors(&control, next.anchors);
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        EXPECT_EQ(kPopupClient, form.client()->size());
        EXPECT_EQ(next.before, control.geometry());
        form.setClientSize(kGrown.width(), kGrown.height());
        EXPECT_EQ(next.after, control.geometry());
    }
}

} // namespace
