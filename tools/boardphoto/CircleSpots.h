// Where the main window's highlight circles lie on the board photograph, so the features are drawn beneath them.
#pragma once

#include <QPointF>
#include <array>

namespace CircleSpots {

// The picture is 600 x 237 but the board image stretches it over 662 x 261;
// the circles are placed in the stretched coordinates.
inline constexpr double PhotoWidth = 600.0;
inline constexpr double PhotoHeight = 237.0;
inline constexpr double StretchedWidth = 662.0;
inline constexpr double StretchedHeight = 261.0;
inline constexpr int CircleWidth = 17;
inline constexpr int CircleHeight = 25;

struct Spot {
    int left;
    int top;
};

inline constexpr Spot BufferEnable{119, 5};
inline constexpr std::array<Spot, 5> InterruptEnable{{{138, 5}, {245, 5}, {344, 5}, {449, 8}, {548, 10}}};
inline constexpr Spot ResistorPull{98, 39};

// Centre of a circle in photograph coordinates: pixel columns left .. left + 16 have their
// middle at left + 8.5 in continuous coordinates.
inline QPointF photoCentre(Spot spot)
{
    return {(spot.left + CircleWidth / 2.0) * PhotoWidth / StretchedWidth,
            (spot.top + CircleHeight / 2.0) * PhotoHeight / StretchedHeight};
}

} // namespace CircleSpots
