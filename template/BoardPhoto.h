// The photograph of the MZ-Trio/Quad/Quint card, a baseline JPEG built into the program,
// and the same card drawn at twice and three times the size for high-density screens.
#pragma once

#include <QByteArray>

QByteArray boardPhotoJpeg();
QByteArray boardPhoto2xJpeg();
QByteArray boardPhoto3xJpeg();

// How many times wider and higher boardPhoto2xJpeg() is than boardPhotoJpeg().
constexpr int kBoardPhoto2xRatio = 2;
// How many times wider and higher boardPhoto3xJpeg() is than boardPhotoJpeg().
constexpr int kBoardPhoto3xRatio = 3;
