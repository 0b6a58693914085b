// What the setup supporter's source files share: the main window, the texts' line break, fonts.
#pragma once

#include <QFont>
#include <QString>

namespace tk {
class Form;
}

namespace supporter {
// The line break of the layout's texts and of the driver's card descriptions.
inline const QString kCrLf = QStringLiteral("\r\n");

tk::Form* mainForm();
QFont fontOf(const QString& family, int points, bool bold);
} // namespace supporter
