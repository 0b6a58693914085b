// Renders the photograph of the MZ-Quint card, component side up, that the main window shows under its circles.
#pragma once

#include <QImage>

class BoardPhoto {
public:
    // `density` photograph pixels per layout pixel each way: 1 gives the layout's picture,
    // 2 and 3 the same card for screens of twice and three times the density.
    explicit BoardPhoto(int density = 1) : density_(density) {}

    // 600 x 237 times the density, RGB888.
    QImage render() const;

private:
    int density_;
};
