/*
 * Plays the desktop side of the session bus for the tests. One virtual object, reached through a
 * named connection of its own, receives the calls for three services, and handleMessage picks the
 * answer by interface and method name. It runs on m_thread and records what it was asked in fields
 * guarded by a mutex; the test's thread reads copies of them through read(). Signals that start
 * with the desktop, the shortcut presses, are sent from the test's thread over the same
 * connection.
 */
#include "FakeDesktop.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QMutexLocker>

namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString shortcutsInterface = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
const QString storeService = QStringLiteral("org.freedesktop.impl.portal.PermissionStore");
const QString storePath = QStringLiteral("/org/freedesktop/impl/portal/PermissionStore");
const QString noticeService = QStringLiteral("org.freedesktop.Notifications");
const QString noticePath = QStringLiteral("/org/freedesktop/Notifications");
const QString connectionName = QStringLiteral("fake-desktop");

// One element of the portal's shortcut list, on the bus a structure (sa{sv}). Both operators below
// must keep the order id, then options, or the signature no longer matches.
struct ShortcutEntry {
    QString id;
    QVariantMap options;
};

QDBusArgument& operator<<(QDBusArgument& argument, const ShortcutEntry& entry)
{
    argument.beginStructure();
    argument << entry.id << entry.options;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, ShortcutEntry& entry)
{
    argument.beginStructure();
    argument >> entry.id >> entry.options;
    argument.endStructure();
    return argument;
}

}

Q_DECLARE_METATYPE(ShortcutEntry)

class FakeDesktop::Service : public QDBusVirtualObject {
public:
    Service(Shortcuts shortcuts, QStringList storedAnswer)
        : m_shortcuts(shortcuts)
        , m_storedAnswer(std::move(storedAnswer))
    {
    }

    // Guards the public fields below: the service thread writes them while a test reads them.
    mutable QMutex mutex;
    QVariantMap triggers;
    int created = 0;
    int closed = 0;
    int listed = 0;
    int bound = 0;
    bool deleted = false;
    QList<Notice> notices;
    QString session;

    QString introspect(const QString&) const override { return {}; }

    // The lock is held for the entire call. A test that sees `bound` or `listed` go up therefore
    // also sees the triggers taken in that call, although the counter is raised first. Returning
    // false leaves the call unhandled, and Qt answers it with an error.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        QMutexLocker lock(&mutex);
        const QString member = message.interface() + "." + message.member();
        const QList<QVariant> arguments = message.arguments();
        if (member == "org.freedesktop.DBus.Properties.Get") {
            if (arguments.value(0).toString() != shortcutsInterface)
                return false;
            // The property's name is not looked at: whatever is asked of the shortcuts interface
            // gets 1, as a uint inside a variant. press() relies on this answer coming.
            connection.send(message.createReply(QVariant::fromValue(QDBusVariant(uint(1)))));
            return true;
        }
        if (member == "org.freedesktop.impl.portal.PermissionStore.Lookup") {
            if (m_storedAnswer.isEmpty()) {
                connection.send(message.createErrorReply("org.freedesktop.portal.Error.NotFound", "No entry"));
                return true;
            }
            const QMap<QString, QStringList> permissions {{QString(), m_storedAnswer}};
            connection.send(message.createReply(
                {QVariant::fromValue(permissions), QVariant::fromValue(QDBusVariant(QVariant(0)))}));
            return true;
        }
        if (member == "org.freedesktop.impl.portal.PermissionStore.DeletePermission") {
            // True only if the last such call had exactly these three arguments in this order; a
            // later call with others sets it back to false. The caller gets a success reply either
            // way.
            deleted = arguments == QVariantList {"screenshot", "screenshot", QString()};
            connection.send(message.createReply());
            return true;
        }
        if (member == "org.freedesktop.Notifications.Notify") {
            // Notify's arguments are taken by position: 3 is the summary, 4 the body and 7 the
            // timeout in milliseconds.
            notices.append({arguments.value(3).toString(), arguments.value(4).toString(), arguments.value(7).toInt()});
            // The size after appending serves as the notification's id, so the first notice gets 1
            // and no notice gets 0.
            connection.send(message.createReply(QVariant::fromValue(uint(notices.size()))));
            return true;
        }
        if (member == "org.freedesktop.portal.Session.Close") {
            ++closed;
            connection.send(message.createReply());
            return true;
        }
        if (member == "org.freedesktop.portal.Screenshot.Screenshot")
            return answer(message, connection, 2, {});
        if (member == shortcutsInterface + ".CreateSession") {
            if (m_shortcuts == Shortcuts::failing) {
                // Fails the call itself: no request handle, no Response signal, and `created`
                // stays as it was.
                connection.send(message.createErrorReply(
                    "org.freedesktop.DBus.Error.UnknownMethod",
                    "No such interface \"org.freedesktop.impl.portal.GlobalShortcuts\""));
                return true;
            }
            ++created;
            const QVariantMap options = qdbus_cast<QVariantMap>(arguments.constLast());
            // The path follows the portal's rule of caller and token: ":1.42" with the token "t1"
            // gives /org/freedesktop/portal/desktop/session/1_42/t1.
            session = portalPath + "/session/" + sender(message) + "/" + options.value("session_handle_token").toString();
            // A new session starts with nothing held, so with boundOnRequest ListShortcuts gives
            // an empty list until BindShortcuts has come.
            m_held.clear();
            if (m_shortcuts == Shortcuts::takenAtCreation)
                take(options.value("shortcuts"));
            return answer(message, connection, 0, {{"session_handle", session}});
        }
        if (member == shortcutsInterface + ".ListShortcuts") {
            ++listed;
            return answer(message, connection, 0, {{"shortcuts", QVariant::fromValue(m_held)}});
        }
        if (member == shortcutsInterface + ".BindShortcuts") {
            ++bound;
            // Argument 0 is the session handle, which is not compared with `session`; the list of
            // shortcuts comes second.
            take(arguments.value(1));
            return answer(message, connection, 0, {});
        }
        return false;
    }

private:
    // Turns the caller's unique bus name into a path element: the leading colon goes and dots
    // become underscores, since a D-Bus object path allows neither.
    static QString sender(const QDBusMessage& message)
    {
        QString sender = message.service().mid(1);
        sender.replace('.', '_');
        return sender;
    }

    // Sends the request's Response, then the call's reply with the request's handle.
    static bool answer(const QDBusMessage& message, const QDBusConnection& connection, uint code, const QVariantMap& results)
    {
        // Reads the token from the last argument, so this works only for methods whose options
        // come last. The caller can work out the handle beforehand and has to listen on it before
        // it calls: by the time the reply arrives, the Response has already gone out.
        const QVariantMap options = qdbus_cast<QVariantMap>(message.arguments().constLast());
        const QString handle = portalPath + "/request/" + sender(message) + "/" + options.value("handle_token").toString();
        QDBusMessage response = QDBusMessage::createSignal(handle, "org.freedesktop.portal.Request", "Response");
        response << code << results;
        connection.send(response);
        connection.send(message.createReply(QVariant::fromValue(QDBusObjectPath(handle))));
        return true;
    }

    // Replaces what was held instead of adding to it; the caller holds the mutex. An entry without
    // a preferred trigger still gets its id in `triggers`, with an invalid value. If an id comes
    // twice, the later trigger stays.
    void take(const QVariant& shortcuts)
    {
        m_held = qdbus_cast<QList<ShortcutEntry>>(shortcuts);
        triggers.clear();
        for (const ShortcutEntry& entry : m_held)
            triggers.insert(entry.id, entry.options.value("preferred_trigger"));
    }

    const Shortcuts m_shortcuts;
    const QStringList m_storedAnswer;
    QList<ShortcutEntry> m_held;
};

FakeDesktop::FakeDesktop(Shortcuts shortcuts, QStringList storedScreenshotAnswer)
    : m_service(std::make_unique<Service>(shortcuts, std::move(storedScreenshotAnswer)))
{
    // QtDBus can marshal these types inside a QVariant only once they are registered, so this
    // comes before any call can be answered.
    qDBusRegisterMetaType<ShortcutEntry>();
    qDBusRegisterMetaType<QList<ShortcutEntry>>();
    qDBusRegisterMetaType<QMap<QString, QStringList>>();
    QDBusConnection bus = QDBusConnection::connectToBus(qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS"), connectionName);
    m_isServing = bus.isConnected();
    // SubPath also brings in calls to paths below these, such as Close on a session's own path.
    // The first failure keeps m_isServing false and skips the remaining registrations. The names
    // come after the objects, so whoever finds a service also finds its object.
    for (const QString& path : {portalPath, storePath, noticePath})
        m_isServing = m_isServing && bus.registerVirtualObject(path, m_service.get(), QDBusConnection::SubPath);
    for (const QString& name : {portalService, storeService, noticeService})
        m_isServing = m_isServing && bus.registerService(name);
    // Registered first: the connection parents a helper of its own to the object.
    m_service->moveToThread(&m_thread);
    m_thread.start();
}

FakeDesktop::~FakeDesktop()
{
    // Names and objects go before the thread stops, so no new call is directed at an object whose
    // event loop has ended. Dropping the connection's name lets the next FakeDesktop in this
    // process open a fresh one. The wait comes last: m_service is destroyed after this body, when
    // no handler can be running.
    QDBusConnection bus(connectionName);
    for (const QString& name : {portalService, storeService, noticeService})
        bus.unregisterService(name);
    for (const QString& path : {portalPath, storePath, noticePath})
        bus.unregisterObject(path, QDBusConnection::UnregisterTree);
    QDBusConnection::disconnectFromBus(connectionName);
    m_thread.quit();
    m_thread.wait();
}

template <typename Value>
Value FakeDesktop::read(Value Service::*member) const
{
    // The copy for the return value is made before the lock is released.
    QMutexLocker lock(&m_service->mutex);
    return m_service.get()->*member;
}

QVariantMap FakeDesktop::triggers() const { return read(&Service::triggers); }
int FakeDesktop::sessionsCreated() const { return read(&Service::created); }
int FakeDesktop::sessionsClosed() const { return read(&Service::closed); }
int FakeDesktop::listCalls() const { return read(&Service::listed); }
int FakeDesktop::bindCalls() const { return read(&Service::bound); }
bool FakeDesktop::permissionDeleted() const { return read(&Service::deleted); }
QList<FakeDesktop::Notice> FakeDesktop::notices() const { return read(&Service::notices); }

void FakeDesktop::press(const QString& id)
{
    QDBusMessage activated = QDBusMessage::createSignal(portalPath, shortcutsInterface, "Activated");
    // Carries the path of the last session, so a CreateSession must have succeeded before.
    activated << QVariant::fromValue(QDBusObjectPath(read(&Service::session))) << id << qulonglong(0) << QVariantMap();
    QDBusConnection(connectionName).send(activated);
    // The desktop answers a call after the signal it sent before: once the answer is in, so is
    // the press, waiting to be delivered.
    QDBusMessage ask = QDBusMessage::createMethodCall(portalService, portalPath, "org.freedesktop.DBus.Properties", "Get");
    ask << shortcutsInterface << QStringLiteral("version");
    // The blocking call does not run this thread's event loop, so a press received meanwhile stays
    // a posted event until the next line delivers it.
    QDBusConnection::sessionBus().call(ask, QDBus::Block, 5000);
    QCoreApplication::sendPostedEvents();
}
