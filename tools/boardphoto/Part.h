// One component on the board photograph: what it is, where its body lies and what is printed on and beside it.
#pragma once

#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>

enum class PartKind {
    Dip, // through-hole dual in-line package, pins along the long sides
    Soic, // small-outline gull-wing package, pins along the long sides
    Qfp, // quad flat pack, pins on all four sides
    Plcc, // leaded chip carrier, J-leads on all four sides
    BoxHeader, // shrouded two-row pin header for a ribbon cable
    Jumper, // three-pin header, pins in a column, optionally with a shunt
    ResistorPack, // single in-line resistor network, standing up
    Crystal, // HC-49 can lying on its side
    Electrolytic, // radial aluminium capacitor, seen from its top
    ChipCapacitor, // surface-mount ceramic capacitor
    ChipResistor, // surface-mount resistor
    AxialResistor, // through-hole resistor lying flat
    Sticker, // serial-number label with a bar code
    Bracket, // the mounting bracket at the board's end
    BracketAngle, // the small angle that screws the board to the bracket
};

enum class Shunt { None, Upper, Lower };

struct Part {
    PartKind kind = PartKind::Dip;
    QRectF body; // photograph coordinates
    int pins = 0; // per side for packages, per row for box headers, in all otherwise
    bool vertical = false; // the package's long axis runs top to bottom
    Shunt shunt = Shunt::None;
    QStringList marking; // printed on the body
    QString reference; // designator printed beside it
    QPointF referenceAt;
    double referenceAngle = 0.0;
    quint32 variant = 0; // small colour differences between parts of a kind
};
