// The main window at a ratio of 1: the layout's 600 x 237 photograph as it always was, the
// denser one never decoded, and the decoded one not kept beside the board's scaled copy.
#include "SetupCtrls/BoardHighlight.h"
#include "SetupCtrls/BoardImage.h"
#include "template/MainForm.h"
#include "tests/hidpi/BoardPixels.h"
#include "tests/support/TestSupport.h"

#include <QTest>
#include <gtest/gtest.h>

using namespace tests::hidpi;

namespace {

TEST(RatioOne, TheBoardShowsTheLayoutsPhotographAndNeverDecodesTheDenseOne)
{
    TMainForm form;
    const QImage shown = shownBoard(form);
    ASSERT_DOUBLE_EQ(1.0, form.devicePixelRatioF());

    const tk::Picture& picture = form.BoardImage1->Picture();
    ASSERT_TRUE(picture.hasHighDensity());
    // The board draws its own copy, scaled to its size: the decoded photograph does not stay beside it.
    EXPECT_FALSE(picture.holdsPixels()) << "the decoded photograph stayed beside the board's scaled copy";
    EXPECT_EQ(QSize(600, 237), picture.image().size());
    ASSERT_EQ(QSize(kBoardWidth, kBoardHeight), shown.size());
    const QRect strip = stripWithoutCircles(1);
    EXPECT_EQ(photographScaledTo(boardPhotoJpeg(), 1).copy(strip), shown.copy(strip));

    // The circles' looks are their logical size, from the pixels beneath them.
    ASSERT_TRUE(form.BufferHighlight->Prepared());
    EXPECT_EQ(QSize(17, 25), form.BufferHighlight->RestImage().size());
    EXPECT_EQ(1.0, form.BufferHighlight->RestImage().devicePixelRatio());
    EXPECT_FALSE(picture.highDensityDecoded()) << "start-up at a ratio of 1 paid for the denser photograph";
}

} // namespace
