// Any texts as the stored settings, as a hand edit of the settings file leaves them: every
// setting reads as a usable value, its default when the stored one is not. The input's lines
// are the values of the five settings in turn, stored as the texts and bytes they are.
#include "settings/Settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QSettings>
#include <QTemporaryDir>
#include <cstdlib>

namespace {

QString configFolder()
{
    static QTemporaryDir home;
    return home.path();
}

}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(configFolder()));
    static QCoreApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QList<QByteArray> values = QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)).split('\n');
    {
        QSettings file(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Tavelin"), QStringLiteral("Tavelin"));
        file.clear();
        const QByteArray empty;
        file.setValue(QStringLiteral("language"), QString::fromUtf8(values.value(0, empty)));
        file.setValue(QStringLiteral("areaShortcut"), values.value(1, empty));
        file.setValue(QStringLiteral("fullShortcut"), values.value(2, empty));
        file.setValue(QStringLiteral("saveFolder"), QUrl(QString::fromUtf8(values.value(3, empty))));
        file.setValue(QStringLiteral("shareServer"), QString::fromUtf8(values.value(4, empty)));
    }
    Settings::forgetStore();
    if (!allLangs().contains(Settings::language()))
        std::abort();
    for (const Shortcut& shortcut : {Settings::areaShortcut(), Settings::fullShortcut()})
        if (!shortcut.isUsableHotKey())
            std::abort();
    const QUrl folder = Settings::saveFolder();
    if (!folder.isLocalFile() || folder.toLocalFile().isEmpty())
        std::abort();
    static_cast<void>(Settings::shareServer());
    return 0;
}
