// The tray program where the desktop offers the GlobalShortcuts portal. Debian 12 has no
// desktop backend for it that runs headless, so a portal of this test stands in: it records
// the shortcuts bound through it and reports one pressed; the screenshot portal beside it
// hands over a known picture.
#include "DesktopFixture.h"
#include "support/PrivateBus.h"

#include "support/RunUntil.h"
#include "support/StopProcess.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QMap>
#include <QTemporaryDir>
#include <QUrl>

namespace {

const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString shortcutsInterface = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
const QString sessionPath = QStringLiteral("/org/freedesktop/portal/desktop/session/test/tavelin");

// Takes the calls to its path as raw messages, so one object answers for the Screenshot,
// GlobalShortcuts and Properties interfaces. A portal method is answered twice: by a Response
// signal that carries the results, and by a reply that names the request path.
class FakeDesktopPortal : public QDBusVirtualObject {
public:
    explicit FakeDesktopPortal(QDBusConnection connection) : m_connection(connection) {}

    QString picturePath;
    QMap<QString, QString> boundTriggers; // shortcut id -> preferred trigger
    // Counts calls, not shortcuts: one BindShortcuts may fill several entries of the map.
    int bindCalls = 0;

    void press(const QString& id)
    {
        // The signal carries the session path that CreateSession gave out, which ties the press to
        // the program's session; the timestamp is 0 and the options are empty.
        QDBusMessage activated = QDBusMessage::createSignal(portalPath, shortcutsInterface, "Activated");
        activated << QVariant::fromValue(QDBusObjectPath(sessionPath)) << id << qulonglong(0) << QVariantMap();
        m_connection.send(activated);
    }

    QString introspect(const QString&) const override { return {}; }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        const QString member = message.interface() + "." + message.member();
        if (member == "org.freedesktop.DBus.Properties.Get") {
            // The first argument of Get is the interface asked about. Returning false makes Qt
            // answer with a D-Bus error, here and for the unknown methods below.
            if (message.arguments().value(0).toString() != shortcutsInterface)
                return false;
            // The property's name is not looked at: whatever is read from this interface is 1,
            // wrapped in a variant as Get requires.
            connection.send(message.createReply(QVariant::fromValue(QDBusVariant(uint(1)))));
            return true;
        }
        QVariantMap results;
        if (member == "org.freedesktop.portal.Screenshot.Screenshot") {
            results.insert("uri", QUrl::fromLocalFile(picturePath).toString());
        } else if (member == shortcutsInterface + ".CreateSession") {
            results.insert("session_handle", sessionPath);
        } else if (member == shortcutsInterface + ".BindShortcuts") {
            ++bindCalls;
            readShortcuts(message.arguments().value(1).value<QDBusArgument>());
        } else {
            return false;
        }
        // The Response leaves before the reply, so the caller must already listen on the handle,
        // which it can work out from its bus name and token.
        const QString handle = answer(message, results);
        connection.send(message.createReply(QVariant::fromValue(QDBusObjectPath(handle))));
        return true;
    }

private:
    // Emits the request's Response and gives its handle.
    QString answer(const QDBusMessage& message, const QVariantMap& results)
    {
        // The handle is built from the caller's unique name and token: ":1.42" with the token "t1"
        // becomes "1.42", then "1_42", and the path ends in "/request/1_42/t1".
        QString sender = message.service().mid(1);
        sender.replace('.', '_');
        const QVariantMap options = qdbus_cast<QVariantMap>(message.arguments().constLast());
        const QString handle = portalPath + "/request/" + sender + "/" + options.value("handle_token").toString();
        QDBusMessage response = QDBusMessage::createSignal(handle, "org.freedesktop.portal.Request", "Response");
        response << uint(0) << results;
        m_connection.send(response);
        return handle;
    }

    void readShortcuts(const QDBusArgument& shortcuts)
    {
        // The shortcuts arrive as an array of (id, options) structures, and the reads must follow
        // that nesting. An entry without a preferred trigger is kept with an empty string.
        shortcuts.beginArray();
        while (!shortcuts.atEnd()) {
            QString id;
            QVariantMap options;
            shortcuts.beginStructure();
            shortcuts >> id >> options;
            shortcuts.endStructure();
            boundTriggers.insert(id, options.value("preferred_trigger").toString());
        }
        shortcuts.endArray();
    }

    QDBusConnection m_connection;
};

using GlobalShortcuts = DesktopFixture;

TEST_F(GlobalShortcuts, BothAreBoundAndAPressOpensAnEditor)
{
    PrivateBus bus;
    QDBusConnection connection = bus.connection();
    ASSERT_TRUE(connection.isConnected());
    FakeDesktopPortal portal(connection);
    ASSERT_TRUE(connection.registerVirtualObject(portalPath, &portal));
    // The name is taken last, once the object is there to answer calls sent to it.
    ASSERT_TRUE(connection.registerService("org.freedesktop.portal.Desktop"));
    QTemporaryDir folder;
    portal.picturePath = folder.filePath("portal-shot.png");
    QImage picture(640, 360, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    ASSERT_TRUE(picture.save(portal.picturePath));

    QProcess tavelin;
    QProcessEnvironment environment = session().displayEnvironment();
    // Only the bus is swapped; the display remains the session's, where the editor's window is
    // looked up.
    environment.insert("DBUS_SESSION_BUS_ADDRESS", bus.address());
    tavelin.setProcessEnvironment(environment);
    tavelin.start(session().binDir() + "/tavelin", {});
    ASSERT_TRUE(runUntil([&] { return portal.boundTriggers.size() == 2; }, 20000, 20));
    EXPECT_EQ(portal.boundTriggers.value("capture-area"), "CTRL+SHIFT+2");
    EXPECT_EQ(portal.boundTriggers.value("capture-full"), "CTRL+SHIFT+1");

    portal.press("capture-full");
    EXPECT_TRUE(runUntil([] { return session().window(programAppId, "Tavelin").has_value(); }, 20000, 50));
    // Still one call after the press: both shortcuts came in one list, and the capture did not
    // bind them again.
    EXPECT_EQ(portal.bindCalls, 1);

    stopProcess(tavelin);
}

}
