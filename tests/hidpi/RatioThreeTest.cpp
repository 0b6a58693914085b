// The main window at a scale factor of 3: the board shows the photograph drawn at three times
// the size, scaled down to the device pixels, not the one drawn at twice the size enlarged.
#include "SetupCtrls/BoardImage.h"
#include "template/MainForm.h"
#include "tests/hidpi/BoardPixels.h"
#include "tests/support/TestSupport.h"

#include <QTest>
#include <gtest/gtest.h>

using namespace tests::hidpi;

namespace {

TEST(RatioThree, TheBoardShowsThePhotographDrawnAtThreeTimesTheSize)
{
    TMainForm form;
    const QImage shown = shownBoard(form);
    ASSERT_DOUBLE_EQ(3.0, form.devicePixelRatioF());
    ASSERT_EQ(QSize(kBoardWidth * 3, kBoardHeight * 3), shown.size());
    const QRect strip = stripWithoutCircles(3);
    EXPECT_EQ(photographScaledTo(boardPhoto3xJpeg(), 3).copy(strip), shown.copy(strip))
        << "not the 1800 x 711 photograph scaled to the device pixels";
    EXPECT_NE(photographScaledTo(boardPhoto2xJpeg(), 3).copy(strip), shown.copy(strip))
        << "the two photographs should differ here, or this test shows nothing";
    EXPECT_EQ(3, form.BoardImage1->Picture().ratioForScreen(3.0));
}

} // namespace
