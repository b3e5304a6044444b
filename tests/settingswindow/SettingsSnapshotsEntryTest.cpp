/*
 * Runs the built executable as a child process in its two batch modes and judges it from outside,
 * by its exit code, its output streams and the files it leaves. The child inherits this test's
 * environment except for the variables that choose a display, so it works on the same stored
 * settings that storeLanguage() and storedLanguage() touch here.
 */
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QString storedLanguage()
{
    QSettings store(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Tavelin"), QStringLiteral("Tavelin"));
    return store.value(QStringLiteral("language")).toString();
}

// The store is destroyed on return, which writes the value out before the child process starts.
void storeLanguage(const QString& raw)
{
    QSettings store(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Tavelin"), QStringLiteral("Tavelin"));
    store.setValue(QStringLiteral("language"), raw);
}

// The executable on a machine without a display, sharing this test's temporary home.
TEST(SettingsSnapshotsEntry, WritesOnePicturePerLanguageSilentlyWithoutADisplay)
{
    storeLanguage(QStringLiteral("ru"));
    QTemporaryDir folder;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // QT_QPA_PLATFORM goes too; otherwise a platform chosen for the test run would be handed down
    // and hide a child that cannot manage by itself.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    QProcess tavelin;
    tavelin.setProcessEnvironment(environment);
    tavelin.start(QStringLiteral(TAVELIN_BINARY_DIR "/tavelin"), {QStringLiteral("--snapshot-settings"), folder.path()});
    ASSERT_TRUE(tavelin.waitForFinished(120000));
    EXPECT_EQ(tavelin.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(tavelin.exitCode(), 0);
    EXPECT_TRUE(tavelin.readAllStandardOutput().isEmpty());
    EXPECT_TRUE(tavelin.readAllStandardError().isEmpty());

    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files, QDir::Name),
              (QStringList{QStringLiteral("settings-en.png"), QStringLiteral("settings-ru.png"),
                           QStringLiteral("settings-uk.png")}));
    for (const QString& name : QDir(folder.path()).entryList(QDir::Files)) {
        const QImage picture(folder.filePath(name));
        EXPECT_GE(picture.width(), 400) << name.toStdString();
        EXPECT_GE(picture.height(), 300) << name.toStdString();
    }
    // The child draws every language but must leave the user's own choice in the store.
    EXPECT_EQ(storedLanguage(), QStringLiteral("ru"));
}

// Both batch modes that fill a folder make it, or say why they could not.
TEST(SettingsSnapshotsEntry, BatchFoldersAreMadeOrTheFailureIsSaid)
{
    QTemporaryDir scratch;
    QFile blocker(scratch.filePath(QStringLiteral("file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    for (const QString& flag : {QStringLiteral("--snapshot-settings"), QStringLiteral("--make-iconset")}) {
        for (const bool possible : {true, false}) {
            // The flag becomes part of the folder name, as in "a/b--make-iconset", so files made
            // by one mode cannot satisfy the check of the other. The "file/b" paths lead through a
            // regular file, so not even root can make them.
            const QString folder = scratch.filePath((possible ? QStringLiteral("a/b") : QStringLiteral("file/b")) + flag);
            SCOPED_TRACE((flag + QLatin1Char(' ') + folder).toStdString());
            QProcess tavelin;
            tavelin.setProcessEnvironment(environment);
            tavelin.start(QStringLiteral(TAVELIN_BINARY_DIR "/tavelin"), {flag, folder});
            ASSERT_TRUE(tavelin.waitForFinished(120000));
            EXPECT_EQ(tavelin.exitCode(), possible ? 0 : 1);
            // Listing a folder that does not exist gives an empty list, so one check serves both
            // outcomes.
            EXPECT_EQ(QDir(folder).entryList(QDir::Files).isEmpty(), !possible);
            const QString errors = QString::fromLocal8Bit(tavelin.readAllStandardError());
            // A failure must name both the folder and the reason.
            EXPECT_EQ(errors.contains(folder) && errors.contains(QStringLiteral("Not a directory")), !possible)
                << errors.toStdString();
        }
    }
}

}
