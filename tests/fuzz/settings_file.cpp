// Any bytes as the settings file, which a hand edit or a damaged disk may have left: every
// setting reads as a usable value, its default when the stored one is not, and reading takes
// no more memory than the file's size calls for.
#include "settings/Settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <cstdlib>
#include <fstream>

namespace {

QString settingsFile()
{
    static QTemporaryDir home;
    return home.filePath(QStringLiteral("Tavelin/Tavelin.conf"));
}

}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    QDir().mkpath(QFileInfo(settingsFile()).absolutePath());
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(QFileInfo(settingsFile()).absolutePath() + "/.."));
    static QCoreApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    {
        std::ofstream file(settingsFile().toStdString(), std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(data), std::streamsize(size));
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
