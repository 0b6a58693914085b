// Colours as 32-bit values laid out 0x00BBGGRR (red in the low byte), or a
// system colour of the desktop when the top byte is 0x80.
#pragma once

#include <QColor>
#include <cstdint>

namespace tk {

using TColor = std::uint32_t;

constexpr TColor clBlack = 0x000000;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clBtnFace = 0x8000000F; // the button-face system colour

constexpr TColor rgb(int r, int g, int b) { return TColor(r) | TColor(g) << 8 | TColor(b) << 16; }
constexpr int redOf(TColor c) { return int(c & 0xFF); }
constexpr int greenOf(TColor c) { return int(c >> 8 & 0xFF); }
constexpr int blueOf(TColor c) { return int(c >> 16 & 0xFF); }
constexpr bool isSystemColor(TColor c) { return (c & 0xFF000000u) == 0x80000000u; }

// Resolves system colours through the application palette.
QColor toQColor(TColor c);

} // namespace tk
