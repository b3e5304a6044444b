/*
 * Compares whole entries of XDG_CURRENT_DESKTOP with KDE, ignoring case, so a longer name
 * containing it does not match.
 */
#include "system/CurrentDesktop.h"

#include <QList>
#include <QString>
#include <QtGlobal>

namespace CurrentDesktop {

bool isPlasma()
{
    const QString names = qEnvironmentVariable("XDG_CURRENT_DESKTOP");
    for (const QStringView name : QStringView(names).split(u':'))
        if (name.compare(u"KDE", Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

}
