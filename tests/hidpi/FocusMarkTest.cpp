// The focus mark of a circle at fractional scales (run at QT_SCALE_FACTOR 1.25 and 1.5): its black
// outer line and white inner line run whole around the circle, corners included, in the window as
// the screen shows it.
#include "SetupCtrls/BoardHighlight.h"
#include "SetupCtrls/BoardImage.h"
#include "SetupCtrls/SetupForms.h"
#include "SetupCtrls/SetupSupporter.h"
#include "template/MainForm.h"
#include "tests/support/TestSupport.h"

#include <QImage>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The pixels of a rectangle's edge, one pixel wide, that differ from the colour.
int offEdge(const QImage& image, const QRect& edge, QRgb colour)
{
    int off = 0;
    for (int x = edge.left(); x <= edge.right(); ++x) {
        off += (image.pixel(x, edge.top()) & 0xFFFFFF) != (colour & 0xFFFFFF);
        off += (image.pixel(x, edge.bottom()) & 0xFFFFFF) != (colour & 0xFFFFFF);
    }
    for (int y = edge.top() + 1; y < edge.bottom(); ++y) {
        off += (image.pixel(edge.left(), y) & 0xFFFFFF) != (colour & 0xFFFFFF);
        off += (image.pixel(edge.right(), y) & 0xFFFFFF) != (colour & 0xFFFFFF);
    }
    return off;
}

// The smallest rectangle around the black pixels of the area.
QRect blackBounds(const QImage& image, const QRect& area)
{
    QRect bounds;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) == 0) bounds |= QRect(x, y, 1, 1);
    return bounds;
}

TEST(FractionalScale, TheFocusMarksLinesAreWholeAroundEveryCircle)
{
    TMainForm form;
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // The help and the installed cards open at start and take the activation.
    ASSERT_TRUE(tests::runUntil([&] { return form.SetSup->HelpForm() && form.SetSup->HelpForm()->isVisible(); }));
    form.SetSup->HelpForm()->close();
    if (TPCIForm* cards = form.SetSup->PCIForm()) cards->close();
    form.activateWindow();
    ASSERT_TRUE(tests::waitForActive(&form));
    const qreal ratio = form.devicePixelRatioF();
    ASSERT_GT(ratio, 1.0);
    ASSERT_NE(ratio, 2.0);
    for (TBoardHighlight* circle :
         {form.IEN0Highlight, form.BufferHighlight, form.resistorHighlight, form.IEN1Highlight, form.BoardHighlight1}) {
        circle->setFocus(Qt::TabFocusReason);
        tests::settle();
        ASSERT_TRUE(circle->ShowsFocusMark());
        const QImage shot = form.BoardImage1->grab().toImage();
        const QRect logical = circle->geometry();
        const QRect device(QPoint(int(logical.left() * ratio), int(logical.top() * ratio)),
                           QPoint(int((logical.right() + 1) * ratio), int((logical.bottom() + 1) * ratio)));
        const QRect black = blackBounds(shot, device.intersected(shot.rect()));
        ASSERT_FALSE(black.isEmpty()) << circle->name().toStdString();
        const std::string where = circle->name().toStdString() + " at " + std::to_string(ratio);
        EXPECT_EQ(0, offEdge(shot, black, qRgb(0, 0, 0))) << where;
        // The white line's width is the black one's, in whole pixels.
        int ring = 1;
        while ((shot.pixel(black.left() + ring, black.center().y()) & 0xFFFFFF) == 0) ++ring;
        EXPECT_EQ(0, offEdge(shot, black.adjusted(ring, ring, -ring, -ring), qRgb(255, 255, 255))) << where;
    }
}

} // namespace
