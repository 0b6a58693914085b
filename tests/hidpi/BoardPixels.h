// What the board of the main window should show, worked out from the photographs themselves.
#pragma once

#include "SetupCtrls/BoardImage.h"
#include "template/BoardPhoto.h"
#include "template/MainForm.h"
#include "tests/support/TestSupport.h"
#include "toolkit/Picture.h"

#include <QImage>
#include <QTest>

namespace tests::hidpi {

// The board's 662 x 261 area in the device pixels of a screen of the given ratio.
constexpr int kBoardWidth = 662;
constexpr int kBoardHeight = 261;

// The photograph scaled once, straight from `jpeg` to the device pixels of the board.
inline QImage photographScaledTo(const QByteArray& jpeg, int deviceRatio)
{
    return tk::decodeJpeg(jpeg)
        .scaled(kBoardWidth * deviceRatio, kBoardHeight * deviceRatio, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_RGB32);
}

// A strip of the board under no circle: the middle of the card, below the jumper row.
inline QRect stripWithoutCircles(int deviceRatio)
{
    return {200 * deviceRatio, 120 * deviceRatio, 300 * deviceRatio, 60 * deviceRatio};
}

// Shows the main window and returns its board as the screen shows it, in device pixels (a null image
// if the window never came up).
inline QImage shownBoard(TMainForm& form)
{
    form.show();
    if (!QTest::qWaitForWindowExposed(&form)) return {};
    tests::settle();
    return form.BoardImage1->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace tests::hidpi
