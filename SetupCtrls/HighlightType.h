// The kinds of highlight circle, each with its colour and its menu.
#pragma once

enum THighlightType { htOptions, htSettings, htCalibration };
