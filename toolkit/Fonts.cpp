// Font substitutions applied once per application.
#include "toolkit/Fonts.h"

#include <QFont>
#include <QFontDatabase>
#include <QStringList>

namespace tk {

void installFontFallbacks()
{
    struct Fallback {
        const char* family;
        QStringList standIns;
    };
    const Fallback fallbacks[] = {
        {"MS Sans Serif", {"Liberation Sans", "Arial", "DejaVu Sans"}},
        {"Tahoma", {"Liberation Sans", "Arial", "DejaVu Sans"}},
        {"Verdana", {"DejaVu Sans", "Liberation Sans"}},
    };
    // The installed families are read once, before the loop.
    const QStringList installed = QFontDatabase::families();
    for (const Fallback& fallback : fallbacks) {
        const QString family = QString::fromLatin1(fallback.family);
        if (!installed.contains(family, Qt::CaseInsensitive)) QFont::insertSubstitutions(family, fallback.standIns);
    }
}

} // namespace tk
