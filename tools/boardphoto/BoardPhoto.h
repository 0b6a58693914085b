// Renders the photograph of the MZ-Quint card, component side up, that the main window shows under its circles.
#pragma once

#include <QImage>

class BoardPhoto
{
public:
    // 600 x 237, RGB888.
    QImage render() const;
};
