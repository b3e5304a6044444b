/*
 * Keeps two global shortcuts bound through one D-Bus portal session. bind() records the wanted
 * pair and opens the session if there is none; either the answer to that or a later bind() leads
 * to sendBinding(), which sends both shortcuts together. Presses come back as the Activated signal
 * and are told apart by shortcut id. isOffered() needs no object and blocks while it asks.
 */
#include "PortalShortcuts.h"

#include "capture/PortalRequest.h"
#include "settings/KeyCodes.h"
#include "settings/Localization.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QKeySequence>
#include <QPointer>

namespace {

const QString interfaceName = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
const QString areaId = QStringLiteral("capture-area");
const QString fullId = QStringLiteral("capture-full");
constexpr int answerTimeoutMs = 60000;

// One entry of BindShortcuts' a(sa{sv}).
struct PortalShortcut {
    QString id;
    QVariantMap options;
};

// Writes the fields in the order of the signature (sa{sv}), and the structure markers make them
// one D-Bus struct. The reading operator must keep the same order.
QDBusArgument& operator<<(QDBusArgument& argument, const PortalShortcut& shortcut)
{
    argument.beginStructure();
    argument << shortcut.id << shortcut.options;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, PortalShortcut& shortcut)
{
    argument.beginStructure();
    argument >> shortcut.id >> shortcut.options;
    argument.endStructure();
    return argument;
}

// The trigger as the desktop's shortcut portal writes it: "CTRL+SHIFT+2".
QString preferredTrigger(const Shortcut& shortcut)
{
    // Without a Qt key the trigger is empty; entry() still sends the shortcut, only with no
    // preferred keys.
    const std::optional<Qt::Key> key = KeyCodes::qtKey(shortcut.keyCode);
    if (!key)
        return {};
    const Qt::KeyboardModifiers modifiers = KeyCodes::qtModifiers(shortcut.modifiers);
    QStringList parts;
    if (modifiers & Qt::ControlModifier)
        parts << QStringLiteral("CTRL");
    if (modifiers & Qt::AltModifier)
        parts << QStringLiteral("ALT");
    if (modifiers & Qt::ShiftModifier)
        parts << QStringLiteral("SHIFT");
    if (modifiers & Qt::MetaModifier)
        parts << QStringLiteral("LOGO");
    parts << QKeySequence(*key).toString(QKeySequence::PortableText);
    return parts.join(QLatin1Char('+'));
}

PortalShortcut entry(const QString& id, S description, const Shortcut& shortcut)
{
    return {id,
            {{QStringLiteral("description"), L(description)},
             {QStringLiteral("preferred_trigger"), preferredTrigger(shortcut)}}};
}

}

Q_DECLARE_METATYPE(PortalShortcut)

PortalShortcuts::PortalShortcuts(std::function<void()> areaAction, std::function<void()> fullAction)
    : m_areaAction(std::move(areaAction))
    , m_fullAction(std::move(fullAction))
{
    // QtDBus can marshal the list inside a QVariant only once the struct and the list type are
    // both registered, so this has to precede sendBinding().
    qDBusRegisterMetaType<PortalShortcut>();
    qDBusRegisterMetaType<QList<PortalShortcut>>();
    QDBusConnection::sessionBus().connect(PortalRequest::service, PortalRequest::path, interfaceName,
                                          QStringLiteral("Activated"), this,
                                          SLOT(handleActivated(QDBusMessage)));
}

bool PortalShortcuts::isOffered()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    QDBusMessage get = QDBusMessage::createMethodCall(PortalRequest::service, PortalRequest::path,
                                                      QStringLiteral("org.freedesktop.DBus.Properties"),
                                                      QStringLiteral("Get"));
    // The property can only be read where the interface exists. An error reply, or no answer
    // within 5 seconds, counts as not offered.
    get << interfaceName << QStringLiteral("version");
    return bus.call(get, QDBus::Block, 5000).type() == QDBusMessage::ReplyMessage;
}

void PortalShortcuts::bind(const Shortcut& area, const Shortcut& full)
{
    // Every settings change lands here; the desktop may ask the user about each binding, so
    // only a new combination is sent.
    if (m_hasBound && area == m_area && full == m_full)
        return;
    // Stored before the session is looked at: if a second pair arrives while the session is still
    // opening, it replaces the first, and the pending answer binds the newer one.
    m_area = area;
    m_full = full;
    if (!m_session.isEmpty()) {
        sendBinding();
        return;
    }
    if (m_isOpening)
        return;
    m_isOpening = true;
    // The answer may come after this object is gone; the guarded pointer is null then and the
    // callback does nothing.
    const QPointer<PortalShortcuts> self(this);
    const QVariantMap options {{QStringLiteral("session_handle_token"), QStringLiteral("tavelin")}};
    PortalRequest::start(interfaceName, QStringLiteral("CreateSession"), {}, options, answerTimeoutMs,
                         [self](const PortalRequest::Response& response) {
        if (!self)
            return;
        // Cleared on failure too. An empty handle leaves both m_session empty and m_hasBound
        // false, so the next bind() opens a session again, even for the same pair.
        self->m_isOpening = false;
        // A string by the interface's definition; some desktops send an object path.
        const QVariant handle = response.results.value(QStringLiteral("session_handle"));
        self->m_session = handle.metaType() == QMetaType::fromType<QDBusObjectPath>()
            ? handle.value<QDBusObjectPath>().path()
            : handle.toString();
        if (!self->m_session.isEmpty())
            self->sendBinding();
    });
}

void PortalShortcuts::sendBinding()
{
    // Set on sending, whatever the desktop answers, so bind() does not send an unchanged pair a
    // second time.
    m_hasBound = true;
    const QList<PortalShortcut> shortcuts {entry(areaId, S::menuArea, m_area), entry(fullId, S::menuFull, m_full)};
    PortalRequest::start(interfaceName, QStringLiteral("BindShortcuts"),
                         {QVariant::fromValue(QDBusObjectPath(m_session)), QVariant::fromValue(shortcuts), QString()},
                         {}, answerTimeoutMs, [](const PortalRequest::Response&) {});
}

void PortalShortcuts::handleActivated(const QDBusMessage& activated)
{
    // (o session_handle, s shortcut_id, t timestamp, a{sv} options)
    const QList<QVariant> arguments = activated.arguments();
    // The size is tested before the arguments are indexed. Comparing the session path drops
    // presses that belong to another session.
    if (m_paused || arguments.size() < 2 || arguments.at(0).value<QDBusObjectPath>().path() != m_session)
        return;
    const QString id = arguments.at(1).toString();
    if (id == areaId)
        m_areaAction();
    else if (id == fullId)
        m_fullAction();
}
