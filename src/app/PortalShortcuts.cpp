#include "PortalShortcuts.h"

#include "capture/PortalRequest.h"
#include "settings/KeyCodes.h"
#include "settings/Localization.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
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

// The trigger in the notation of the freedesktop shortcuts specification: "CTRL+SHIFT+2".
QString preferredTrigger(const Shortcut& shortcut)
{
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
    qDBusRegisterMetaType<PortalShortcut>();
    qDBusRegisterMetaType<QList<PortalShortcut>>();
    QDBusConnection::sessionBus().connect(PortalRequest::service, PortalRequest::path, interfaceName,
                                          QStringLiteral("Activated"), this,
                                          SLOT(handleActivated(QDBusObjectPath, QString, qulonglong, QVariantMap)));
}

bool PortalShortcuts::isOffered()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    QDBusMessage get = QDBusMessage::createMethodCall(PortalRequest::service, PortalRequest::path,
                                                      QStringLiteral("org.freedesktop.DBus.Properties"),
                                                      QStringLiteral("Get"));
    get << interfaceName << QStringLiteral("version");
    return bus.call(get, QDBus::Block, 5000).type() == QDBusMessage::ReplyMessage;
}

void PortalShortcuts::bind(const Shortcut& area, const Shortcut& full)
{
    m_area = area;
    m_full = full;
    if (!m_session.isEmpty()) {
        sendBinding();
        return;
    }
    if (m_isOpening)
        return;
    m_isOpening = true;
    const QPointer<PortalShortcuts> self(this);
    const QVariantMap options {{QStringLiteral("session_handle_token"), QStringLiteral("tavelin")}};
    PortalRequest::start(interfaceName, QStringLiteral("CreateSession"), {}, options, answerTimeoutMs,
                         [self](const PortalRequest::Response& response) {
        if (!self)
            return;
        self->m_isOpening = false;
        self->m_session = response.results.value(QStringLiteral("session_handle")).toString();
        if (!self->m_session.isEmpty())
            self->sendBinding();
    });
}

void PortalShortcuts::sendBinding()
{
    const QList<PortalShortcut> shortcuts {entry(areaId, S::menuArea, m_area), entry(fullId, S::menuFull, m_full)};
    PortalRequest::start(interfaceName, QStringLiteral("BindShortcuts"),
                         {QVariant::fromValue(QDBusObjectPath(m_session)), QVariant::fromValue(shortcuts), QString()},
                         {}, answerTimeoutMs, [](const PortalRequest::Response&) {});
}

void PortalShortcuts::handleActivated(const QDBusObjectPath& session, const QString& id, qulonglong,
                                      const QVariantMap&)
{
    if (m_paused || session.path() != m_session)
        return;
    if (id == areaId)
        m_areaAction();
    else if (id == fullId)
        m_fullAction();
}
