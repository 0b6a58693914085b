// Encodes a picture as a baseline JFIF 1.01 JPEG with libjpeg, as the board image's layout stores it.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include <optional>

namespace JpegWriter {

// Three YCbCr components, 8-bit samples; an empty result with `error` set when libjpeg fails.
std::optional<QByteArray> encode(const QImage& image, int quality, QString* error);

// The highest quality whose file is no larger than `maxBytes` (the lowest quality if none is);
// that quality goes to `quality` when given.
std::optional<QByteArray> encodeWithin(const QImage& image, qsizetype maxBytes, QString* error, int* quality = nullptr);

} // namespace JpegWriter
