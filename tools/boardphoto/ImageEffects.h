// Pixel operations that make the rendered board read like a photograph: soft shadows, light fall-off and grain.
#pragma once

#include <QImage>

class Rng;

namespace ImageEffects {

// A black image whose alpha is the layer's alpha blurred by `radius` pixels.
QImage softShadow(const QImage& layer, int radius);

// Greyscale blotches of about `cellSize` pixels, for uneven solder mask and background.
QImage mottle(QSize size, int cellSize, Rng& rng);

// Light from the upper left, falling off towards the lower right.
void applyLighting(QImage& photo);

// Sensor grain, mostly in brightness.
void addGrain(QImage& photo, Rng& rng, double strength);

} // namespace ImageEffects
