/*
 * Checks that Qt's own texts change with the interface language after a single call to follow(),
 * using two translation contexts.
 */
#include "settings/QtTranslations.h"
#include "settings/Settings.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace {

// Texts Qt itself shows: a network error and an item of a text field's menu.
QString timedOut()
{
    return QCoreApplication::translate("QAbstractSocket", "Socket operation timed out");
}
QString undo()
{
    return QCoreApplication::translate("QLineEdit", "&Undo");
}

TEST(QtTranslations, QtsOwnTextsFollowTheLanguage)
{
    const Lang before = Settings::language();
    Settings::setLanguage(Lang::en);
    QtTranslations::follow();
    EXPECT_EQ(timedOut(), "Socket operation timed out");
    EXPECT_EQ(undo(), "&Undo");

    Settings::setLanguage(Lang::uk);
    // Kept for the comparison with Russian below: a catalogue left over from the previous language
    // would also differ from English, so that check alone could not notice it.
    const QString ukrainian = timedOut();
    EXPECT_NE(ukrainian, "Socket operation timed out");
    EXPECT_NE(undo(), "&Undo");
    Settings::setLanguage(Lang::ru);
    EXPECT_NE(timedOut(), "Socket operation timed out");
    EXPECT_NE(timedOut(), ukrainian);

    Settings::setLanguage(Lang::en);
    EXPECT_EQ(timedOut(), "Socket operation timed out");
    Settings::setLanguage(before);
}

}
