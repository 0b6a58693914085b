// Rounding to the nearest integer with halves going to the even neighbour, as the
// layout's measures and the circles' tints are defined.
#pragma once

#include <cmath>

// Decided from the value's floor and fraction, so it does not depend on the FPU's
// rounding mode as std::nearbyint and std::rint do.
inline int nearestEven(double x)
{
    const double below = std::floor(x);
    const double fraction = x - below;
    const bool up = fraction > 0.5 || (fraction == 0.5 && std::fmod(below, 2.0) != 0.0);
    return int(up ? below + 1 : below);
}
