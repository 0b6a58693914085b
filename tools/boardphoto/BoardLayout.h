// The MZ-Quint card as drawn on the board photograph: board outline, components, copper and silkscreen.
#pragma once

#include "Lettering.h"
#include "Part.h"

#include <QPolygonF>
#include <QRectF>
#include <vector>

namespace Board {

// Photograph coordinates of the printed circuit board.
inline constexpr double Left = 18.0;
inline constexpr double Top = 3.0;
inline constexpr double Right = 593.0;
inline constexpr double Bottom = 210.0;
inline constexpr double EdgeBottom = 226.0; // the gold fingers reach below the board's edge

// The 32-bit bus connector: 62 finger positions, two of them cut away by the 5 V key.
inline constexpr double FingerLeft = 60.0;
inline constexpr double FingerPitch = 2.5;
inline constexpr double FingerTop = 211.2;
inline constexpr int FingerPositions = 62;
inline constexpr int KeyFirst = 11;
inline constexpr int KeyPositions = 2;

inline double fingerCentre(int position) { return FingerLeft + FingerPitch * (position + 0.5); }
inline bool isKey(int position) { return position >= KeyFirst && position < KeyFirst + KeyPositions; }

} // namespace Board

struct BoardLayout {
    std::vector<Part> parts;
    std::vector<QPolygonF> signalTraces;
    std::vector<QPolygonF> powerTraces;
    std::vector<QPointF> vias;
    std::vector<Lettering> silkscreen;
    std::vector<QRectF> silkscreenFrames;
};

BoardLayout buildBoardLayout();
