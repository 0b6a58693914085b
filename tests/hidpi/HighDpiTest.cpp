// The main window at a scale factor of 2: the same layout in logical pixels,
// drawn with twice the device pixels, from the photograph drawn for that density.
#include "SetupCtrls/BoardHighlight.h"
#include "SetupCtrls/BoardImage.h"
#include "SetupCtrls/PopupForm.h"
#include "template/MainForm.h"
#include "tests/hidpi/BoardPixels.h"
#include "tests/support/TestSupport.h"

#include <QGuiApplication>
#include <QPalette>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

using namespace tests::hidpi;

namespace {

class HighDpi : public ::testing::Test {
protected:
    void SetUp() override
    {
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        ASSERT_DOUBLE_EQ(form.devicePixelRatioF(), 2.0);
        tests::settle();
    }

    TMainForm form;
};

TEST_F(HighDpi, CirclesStayOverTheirSpotsAndPopupsArePlacedByTheSameRules)
{
    // Circles keep their place relative to the photograph they lie on.
    EXPECT_EQ(form.BufferHighlight->geometry(), QRect(119, 5, 17, 25));
    EXPECT_EQ(form.BoardHighlight1->geometry(), QRect(548, 10, 17, 25));
    ASSERT_TRUE(form.BufferHighlight->Prepared());
    // The tinted look covers exactly its spot, in the screen's device pixels.
    EXPECT_EQ(form.BufferHighlight->RestImage().deviceIndependentSize(), QSizeF(17, 25));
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

TEST_F(HighDpi, TheBoardShowsThePhotographDrawnForTheDensityScaledOnce)
{
    const QImage shown = form.BoardImage1->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(QSize(kBoardWidth * 2, kBoardHeight * 2), shown.size());
    const QRect strip = stripWithoutCircles(2);
    const QImage dense = photographScaledTo(boardPhoto2xJpeg(), 2);
    EXPECT_EQ(dense.copy(strip), shown.copy(strip)) << "not the 1200 x 474 photograph scaled to the device pixels";
    EXPECT_NE(photographScaledTo(boardPhotoJpeg(), 2).copy(strip), shown.copy(strip))
        << "the two photographs should differ here, or this test shows nothing";
}

TEST_F(HighDpi, ACircleTintsTheDevicePixelsBeneathIt)
{
    // The buffer circle is the board's first child, so only the photograph lies beneath it.
    const QRect spot(119 * 2, 5 * 2, 17 * 2, 25 * 2);
    QImage expected = photographScaledTo(boardPhoto2xJpeg(), 2).copy(spot);
    TBoardHighlight::TintCircle(expected, form.BufferHighlight->RestStrength(), form.BufferHighlight->RingColor(),
                                false);
    const QImage& rest = form.BufferHighlight->RestImage();
    EXPECT_EQ(2.0, rest.devicePixelRatio());
    EXPECT_EQ(expected, rest.convertToFormat(QImage::Format_RGB32));
}

// A 17 x 25 settings circle over a uniform grey of (128, 128, 128) on this screen: its looks are 34 x 50,
// tinted by the same rule over the whole rectangle. In the middle row (24), column 2 lies at a radius of
// 0.879, next to the ring's peak at 0.875 (strength 0.968); columns 16 and 17 lie in the interior.
struct DenseTintCase {
    const char* look;
    int column;
    QRgb expected;
};

const DenseTintCase kDenseTintCases[] = {
    {"Rest", 0, qRgb(128, 128, 128)},  {"Rest", 2, qRgb(189, 189, 66)},   {"Rest", 31, qRgb(189, 189, 66)},
    {"Rest", 16, qRgb(138, 138, 118)}, {"Rest", 17, qRgb(138, 138, 118)}, {"Full", 2, qRgb(255, 255, 239)},
    {"Full", 17, qRgb(148, 148, 108)}, {"Hot", 2, qRgb(220, 220, 35)},    {"Hot", 17, qRgb(143, 143, 113)},
    {"Hot", 33, qRgb(128, 128, 128)},
};

TEST(HighDpiCircle, A17By25CircleHas34By50LooksTintedByTheSameRule)
{
    QWidget grey;
    QPalette palette = grey.palette();
    palette.setColor(QPalette::Window, QColor(128, 128, 128));
    grey.setPalette(palette);
    grey.resize(60, 60);
    TBoardHighlight circle(nullptr, &grey);
    circle.setGeometry(0, 0, 17, 25);
    ASSERT_DOUBLE_EQ(2.0, circle.devicePixelRatioF());
    circle.PrepareImages();

    for (const DenseTintCase& c : kDenseTintCases) {
        const QString look = QString::fromLatin1(c.look);
        const QImage& image = look == "Rest"   ? circle.RestImage()
                              : look == "Full" ? circle.FullImage()
                                               : circle.HotImage();
        ASSERT_EQ(QSize(34, 50), image.size());
        EXPECT_EQ(QColor(c.expected), QColor(image.pixel(c.column, 24))) << c.look << "Image, column " << c.column;
    }
}

} // namespace
