// The photograph of the MZ-Trio/Quad/Quint card, a baseline JPEG built into the program.
#pragma once

#include <QByteArray>

QByteArray boardPhotoJpeg();
