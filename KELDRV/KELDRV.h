// The load-time binding of the driver library: the program calls QueryCardInfo directly, so the loader
// refuses to start it without a libKELDRV.so that exports it. Every other operation goes through LLKELDRV.
#pragma once

#include "linuxdriver/KELDRV.h"
