// Enumerations and callback types shared by the setup controls and the layouts built from them.
#pragma once

#include "toolkit/Events.h"

// Position of a three-pin jumper; left and right name the pin pair of the upright picture.
enum TJumperState { jsOpen, jsLeft, jsRight };

// Direction of a jumper picture: otUp is upright, otDown half a turn, otLeft a quarter turn
// anticlockwise, otRight a quarter turn clockwise.
enum TOrientationType { otUp, otDown, otLeft, otRight };

// Whether a control draws a single black outline around itself.
enum TBorderStyle { bsNone, bsSingle };

// The 3-D edge of a panel's bevel.
enum TBevelCut { bvNone, bvLowered, bvRaised };

// Raised when a radio panel's choice changes; the sender only.
using TRadioPanelChangeEvent = tk::NotifyEvent;
