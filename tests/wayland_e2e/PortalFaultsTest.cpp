// The capture tool against a screenshot portal that misbehaves as the real one cannot be made
// to: one that never answers, refuses, lacks the interface, or answers before its own reply;
// beside it a permission store that holds the desktop's answer for programs without a sandbox. It runs on a private
// session bus of this test, with the Wayland session for its display.
#include "DesktopFixture.h"
#include "support/PrivateBus.h"

#include "capture/CaptureFailure.h"
#include "support/RunUntil.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>

namespace {

enum class Answer { never, refused, cancelled, noInterface, pictureBeforeReply };

// A request left unanswered, which the caller closes when it stops waiting.
class FakeRequest : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Request")
public:
    int closes = 0;

public slots:
    void Close() { ++closes; }
};

class FakeScreenshotPortal : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Screenshot")
public:
    Answer answer = Answer::never;
    QString picturePath;
    FakeRequest request;

public slots:
    QDBusObjectPath Screenshot(const QString&, const QVariantMap& options)
    {
        QString sender = message().service().mid(1);
        sender.replace('.', '_');
        const QString handle = "/org/freedesktop/portal/desktop/request/" + sender + "/"
            + options.value("handle_token").toString();
        if (answer == Answer::noInterface) {
            sendErrorReply(QDBusError::UnknownInterface, "No such interface \"org.freedesktop.portal.Screenshot\"");
            return {};
        }
        if (answer == Answer::never) {
            connection().registerObject(handle, &request, QDBusConnection::ExportAllSlots);
            return QDBusObjectPath(handle);
        }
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

// The store's entry for programs without a sandbox; none at all when `answer` is empty.
class FakePermissionStore : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.impl.portal.PermissionStore")
public:
    FakePermissionStore() { qDBusRegisterMetaType<QMap<QString, QStringList>>(); }

    QStringList answer;

public slots:
    void Lookup(const QString&, const QString&)
    {
        setDelayedReply(true);
        if (answer.isEmpty()) {
            connection().send(message().createErrorReply("org.freedesktop.portal.Error.NotFound", "No entry"));
            return;
        }
        const QMap<QString, QStringList> permissions {{QString(), answer}};
        connection().send(message().createReply(
            {QVariant::fromValue(permissions), QVariant::fromValue(QDBusVariant(QVariant(0)))}));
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

    FakePermissionStore store;
    ASSERT_TRUE(connection.registerObject("/org/freedesktop/impl/portal/PermissionStore", &store,
                                          QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(connection.registerService("org.freedesktop.impl.portal.PermissionStore"));

    // A request without a dialog has nothing to cancel: "cancelled" is the backend failing (KDE's
    // without a Pictures folder, which the tool makes before it asks). A refusal is the user's
    // own only when the store remembers a "no".
    const int refused = ToolExit::status(CaptureFailure::portalRefused);
    const struct {
        const char* name;
        bool portalPresent;
        Answer answer;
        QStringList stored;
        const char* format; // of the portal's file
        int exitStatus;
    } cases[] = {
        {"no portal on the bus", false, Answer::never, {}, "PNG", ToolExit::status(CaptureFailure::noPortal)},
        {"portal without screenshots", true, Answer::noInterface, {}, "PNG", ToolExit::status(CaptureFailure::noPortal)},
        {"never answers", true, Answer::never, {}, "PNG", ToolExit::status(CaptureFailure::timedOut)},
        {"refused, nothing stored", true, Answer::refused, {}, "PNG", refused},
        {"refused, allowed in the store", true, Answer::refused, {"yes"}, "PNG", refused},
        {"refused, denied in the store", true, Answer::refused, {"no"}, "PNG",
         ToolExit::status(CaptureFailure::permissionDenied)},
        {"cancelled", true, Answer::cancelled, {}, "PNG", refused},
        {"PNG before the reply", true, Answer::pictureBeforeReply, {}, "PNG", 0},
        {"BMP before the reply", true, Answer::pictureBeforeReply, {}, "BMP", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        portal.answer = c.answer;
        store.answer = c.stored;
        portal.request.closes = 0;
        const QString home = folder.filePath(QString("home-%1").arg(int(&c - cases)));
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
        environment.insert("HOME", home);
        environment.remove("XDG_CONFIG_HOME");
        tool.setProcessEnvironment(environment);
        tool.start(session().binDir() + "/tavelin-capture", {"-x", "-m", output});
        ASSERT_TRUE(runUntil([&] { return tool.state() == QProcess::NotRunning; }, 30000, 20));

        EXPECT_EQ(tool.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(tool.exitCode(), c.exitStatus);
        EXPECT_EQ(QFileInfo::exists(output), c.exitStatus == 0);
        EXPECT_TRUE(QFileInfo(home + "/Pictures").isDir());
        // Given up on, the request is closed, so that no dialog of the desktop stays behind.
        EXPECT_EQ(portal.request.closes, c.portalPresent && c.answer == Answer::never ? 1 : 0);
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
