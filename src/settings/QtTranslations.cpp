/*
 * Keeps one QTranslator in step with the language setting. follow() installs the current language,
 * then connects install() to settingsChanged, which fires for other settings too, so install()
 * first compares against the language already in place.
 */
#include "settings/QtTranslations.h"

#include "settings/Localization.h"
#include "settings/Settings.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace QtTranslations {
namespace {

QTranslator& translator()
{
    static QTranslator* const instance = new QTranslator(QCoreApplication::instance());
    return *instance;
}

// Lang::en also means that no translator is installed. A failed load leaves it there, so the next
// settingsChanged tries the file again.
Lang installed = Lang::en;

void install(Lang lang)
{
    if (lang == installed)
        return;
    QCoreApplication::removeTranslator(&translator());
    installed = Lang::en;
    // qtbase_xx holds the texts of Qt Core, Gui, Widgets and Network. A missing file leaves
    // Qt's English texts, as before.
    if (lang != Lang::en
        && translator().load(QLocale(rawValue(lang)), QStringLiteral("qtbase"), QStringLiteral("_"),
                             QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(&translator());
        installed = lang;
    }
}

}

void follow()
{
    install(Settings::language());
    static bool following = false;
    if (following)
        return;
    // Set before connecting so that later calls add no second connection.
    following = true;
    QObject::connect(&Settings::notifier(), &SettingsNotifier::settingsChanged, QCoreApplication::instance(),
                     [] { install(Settings::language()); }, Qt::DirectConnection);
}

}
