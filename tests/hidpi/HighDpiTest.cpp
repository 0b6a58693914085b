// The main window at a scale factor of 2: the same layout in logical pixels,
// drawn with twice the device pixels.
#include "SetupCtrls/BoardHighlight.h"
#include "SetupCtrls/BoardImage.h"
#include "SetupCtrls/PopupForm.h"
#include "template/MainForm.h"
#include "tests/support/TestSupport.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

namespace {

TEST(HighDpi, CirclesStayOverTheirSpotsAndPopupsArePlacedByTheSameRules)
{
    TMainForm form;
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    ASSERT_DOUBLE_EQ(form.devicePixelRatioF(), 2.0);
    tests::settle();

    // Circles keep their place relative to the photograph they lie on.
    EXPECT_EQ(form.BufferHighlight->geometry(), QRect(119, 5, 17, 25));
    EXPECT_EQ(form.BoardHighlight1->geometry(), QRect(548, 10, 17, 25));
    ASSERT_TRUE(form.BufferHighlight->Prepared());
    // The tinted look is the circle's logical size, so it covers exactly its spot.
    EXPECT_EQ(form.BufferHighlight->RestImage().size(), QSize(17, 25));
    // The board really paints at twice the pixels.
    EXPECT_EQ(form.BoardImage1->grab().size(), QSize(662 * 2, 261 * 2));

    form.BufferHighlight->MenuClick(form.BufferHighlight);
    TPopupForm* popup = form.BufferHighlight->Popup();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->clientWidth(), 217);
    EXPECT_EQ(popup->clientHeight(), 190);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QRect frame = popup->frameGeometry();
    EXPECT_TRUE(screen.contains(frame)) << "popup off the screen";
    // The placement rule, then the screen fit on the logical screen.
    int expectedLeft = form.BoardImage1->x() + 80;
    int expectedTop = form.BoardImage1->y() - 194;
    expectedLeft = std::clamp(expectedLeft, 0, screen.width() - frame.width());
    expectedTop = std::clamp(expectedTop, 0, screen.height() - frame.height());
    EXPECT_EQ(frame.topLeft(), QPoint(expectedLeft, expectedTop));
    // Nothing in the popup is cut off: every control lies within its client area.
    for (QObject* child : popup->client()->children()) {
        if (auto* w = qobject_cast<QWidget*>(child); w && w->isVisible()) {
            EXPECT_TRUE(popup->client()->rect().contains(w->geometry())) << w->objectName().toStdString();
        }
    }
}

} // namespace
