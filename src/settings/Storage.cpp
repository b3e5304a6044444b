#include "settings/Storage.h"

#include "io/AtomicFile.h"
#include "io/Folders.h"
#include "settings/Localization.h"
#include "settings/Settings.h"

#include <QFileInfo>

namespace Storage {
namespace {

// A bound on the search for a free name, far beyond what one second of saving can make.
constexpr int maxCopiesPerSecond = 1000;

}

QUrl folder()
{
    const QUrl url = Settings::saveFolder();
    static_cast<void>(Folders::make(url.toLocalFile(), AtomicFile::Readers::asUmaskSays));
    return url;
}

std::variant<QUrl, QString> saveNew(const QByteArray& png)
{
    const QDateTime now = QDateTime::currentDateTime();
    const QString directory = Settings::saveFolder().toLocalFile();
    // The folder's own failure says why (a home that cannot be written), where the write that
    // follows would only find no folder.
    if (const WriteResult made = Folders::make(directory, AtomicFile::Readers::asUmaskSays); !made.ok())
        return made.reason();
    AtomicFile::removeAbandonedPartners(directory, QStringLiteral("*.png"));
    QString error;
    for (int copy = 1; copy <= maxCopiesPerSecond; ++copy) {
        const QString path = directory + QLatin1Char('/') + fileName(now, copy);
        const WriteResult written = AtomicFile::createNew(path, png, AtomicFile::Readers::asUmaskSays);
        if (written.ok())
            return QUrl::fromLocalFile(path);
        error = written.reason();
        // Anything at the name, even a dangling link, makes it taken; any other failure is
        // the folder's and the next name would fail the same way.
        const QFileInfo there(path);
        if (!there.exists() && !there.isSymLink())
            break;
    }
    return error;
}

QString fileName(const QDateTime& when, int copy)
{
    const QString copySuffix = copy > 1 ? QStringLiteral(" %1").arg(copy) : QString();
    return L(S::filePrefix) + QLatin1Char(' ')
        + when.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH.mm.ss")) + copySuffix
        + QStringLiteral(".png");
}

}
