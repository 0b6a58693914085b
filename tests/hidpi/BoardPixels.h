// What the board of the main window should show, worked out from the photographs themselves.
#pragma once

#include "template/BoardPhoto.h"
#include "toolkit/Picture.h"

#include <QImage>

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

} // namespace tests::hidpi
