#include "settings/Storage.h"

#include "settings/Localization.h"
#include "settings/Settings.h"

#include <QDir>

namespace Storage {

QUrl folder()
{
    const QUrl url = Settings::saveFolder();
    QDir().mkpath(url.toLocalFile());
    return url;
}

QUrl newFileURL()
{
    const QDateTime now = QDateTime::currentDateTime();
    const QString directory = folder().toLocalFile();
    return QUrl::fromLocalFile(directory + QLatin1Char('/') + fileName(now));
}

QString fileName(const QDateTime& when)
{
    return L(S::filePrefix) + QLatin1Char(' ')
        + when.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH.mm.ss"))
        + QStringLiteral(".png");
}

}
