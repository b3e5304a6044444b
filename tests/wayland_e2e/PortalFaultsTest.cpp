// The capture tool against a screenshot portal that misbehaves as the real one cannot be made
// to: one that never answers, refuses, or answers before its own reply. It runs on a private
// session bus of this test, with the Wayland session for its display.
#include "DesktopFixture.h"
#include "support/PrivateBus.h"

#include "support/RunUntil.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>

namespace {

enum class Answer { never, refused, cancelled, pictureBeforeReply };

class FakeScreenshotPortal : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Screenshot")
public:
    Answer answer = Answer::never;
    QString picturePath;

public slots:
    QDBusObjectPath Screenshot(const QString&, const QVariantMap& options)
    {
        QString sender = message().service().mid(1);
        sender.replace('.', '_');
        const QString handle = "/org/freedesktop/portal/desktop/request/" + sender + "/"
            + options.value("handle_token").toString();
        if (answer == Answer::never)
            return QDBusObjectPath(handle);
        QDBusMessage response = QDBusMessage::createSignal(handle, "org.freedesktop.portal.Request", "Response");
        const uint code = answer == Answer::pictureBeforeReply ? 0 : answer == Answer::cancelled ? 1 : 2;
        QVariantMap results;
        if (code == 0)
            results.insert("uri", QUrl::fromLocalFile(picturePath).toString());
        response << code << results;
        // Sent before the method's reply: only a caller that subscribed first sees it.
        connection().send(response);
        return QDBusObjectPath(handle);
    }
};

using PortalFaults = DesktopFixture;

TEST_F(PortalFaults, OnlyAPictureIsACaptureAndThePortalsFileIsRemoved)
{
    PrivateBus bus;
    QDBusConnection connection = bus.connection();
    ASSERT_TRUE(connection.isConnected());
    FakeScreenshotPortal portal;
    ASSERT_TRUE(connection.registerObject("/org/freedesktop/portal/desktop", &portal,
                                          QDBusConnection::ExportAllSlots));
    QTemporaryDir folder;
    portal.picturePath = folder.filePath("portal-shot.png");
    QImage picture(200, 100, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb(x, y, (x * y) & 255));

    const struct {
        const char* name;
        bool portalPresent;
        Answer answer;
        const char* format; // of the portal's file
        int exitStatus;
    } cases[] = {
        {"no portal on the bus", false, Answer::never, "PNG", 2},
        {"never answers", true, Answer::never, "PNG", 2},
        {"refused", true, Answer::refused, "PNG", 2},
        {"cancelled by the user", true, Answer::cancelled, "PNG", 1},
        {"PNG before the reply", true, Answer::pictureBeforeReply, "PNG", 0},
        {"BMP before the reply", true, Answer::pictureBeforeReply, "BMP", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        portal.answer = c.answer;
        if (c.portalPresent)
            ASSERT_TRUE(connection.registerService("org.freedesktop.portal.Desktop"));
        else
            connection.unregisterService("org.freedesktop.portal.Desktop");
        ASSERT_TRUE(picture.save(portal.picturePath, c.format));
        const QString output = folder.filePath("shot.png");
        QFile::remove(output);

        QProcess tool;
        QProcessEnvironment environment = session().displayEnvironment();
        environment.insert("DBUS_SESSION_BUS_ADDRESS", bus.address());
        environment.insert("TAVELIN_PORTAL_TIMEOUT_MS", "1500");
        tool.setProcessEnvironment(environment);
        tool.start(session().binDir() + "/tavelin-capture", {"-x", "-m", output});
        ASSERT_TRUE(runUntil([&] { return tool.state() == QProcess::NotRunning; }, 30000, 20));

        EXPECT_EQ(tool.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(tool.exitCode(), c.exitStatus);
        EXPECT_EQ(QFileInfo::exists(output), c.exitStatus == 0);
        if (c.exitStatus == 0) {
            const QImage shot(output);
            EXPECT_TRUE(samePixels(shot, picture));
            // The scale of the session's screen (1), whatever the portal's file said.
            EXPECT_EQ(shot.dotsPerMeterX(), 2835);
            EXPECT_FALSE(QFileInfo::exists(portal.picturePath));
        }
    }
}

}

#include "PortalFaultsTest.moc"
