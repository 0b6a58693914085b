// Draws the program's icon: a green PCI card with gold edge fingers and a yellow ring around its three-pin jumper.
#pragma once

#include <QImage>

class QPainter;

class AppIconPainter {
public:
    // The icon as a square image `side` pixels wide; small sizes leave out what would only blur.
    static QImage render(int side);

private:
    AppIconPainter(QPainter& painter, int side);

    void paint();
    void bracket();
    void board();
    void edgeFingers();
    void traces();
    double fingerCentre(int index, int count) const;
    void chips();
    void jumper();
    void ring();

    // Design units are 1/256 of the icon; a stroke must not get thinner than a pixel or so at small sizes.
    double atLeastPixels(double units, double pixels) const;
    bool detailed() const { return side_ >= 48; }
    bool tiny() const { return side_ < 32; }

    struct Geometry;
    static const Geometry Regular;
    static const Geometry Tiny;

    QPainter& painter_;
    int side_;
    const Geometry& geometry_;
};
