/*
 * Keeps the two capture shortcuts bound in one portal session and turns the desktop's Activated
 * signals into the two actions. A new combination closes the current session and starts a chain of
 * asynchronous requests: CreateSession, then ListShortcuts, then BindShortcuts if either id is not
 * listed. One CreateSession is pending at a time; a combination that changes meanwhile marks it
 * stale, and its answer starts the chain again. The session path is empty while no session is
 * open. An answer without a session handle ends the requests for the life of the object.
 */
#include "PortalShortcuts.h"

#include "app/LayoutTrigger.h"
#include "capture/PortalRequest.h"
#include "settings/Localization.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QPointer>

#include <algorithm>

namespace {

const QString interfaceName = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
// The ids go out with the shortcuts and come back in the ListShortcuts answer and in Activated, so
// both directions must use these same strings.
const QString areaId = QStringLiteral("capture-area");
const QString fullId = QStringLiteral("capture-full");
const QString sessionInterface = QStringLiteral("org.freedesktop.portal.Session");
constexpr int answerTimeoutMs = 60000;

// One entry of BindShortcuts' a(sa{sv}).
struct PortalShortcut {
    QString id;
    QVariantMap options;
};

// The structure calls make the two fields one (sa{sv}) element. The id must come before the
// options, here and in the reading operator below.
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

PortalShortcut entry(const QString& id, S description, const Shortcut& shortcut)
{
    return {id,
            {{QStringLiteral("description"), L(description)},
             {QStringLiteral("preferred_trigger"), LayoutTrigger::inSession(shortcut)}}};
}

QList<PortalShortcut> shortcutsFor(const Shortcut& area, const Shortcut& full)
{
    return {entry(areaId, S::menuArea, area), entry(fullId, S::menuFull, full)};
}

// Compares ids alone: a shortcut the desktop bound to other keys still counts as held. An empty
// list gives false.
bool holdsBoth(const QList<PortalShortcut>& shortcuts)
{
    const auto holds = [&](const QString& id) {
        return std::any_of(shortcuts.begin(), shortcuts.end(), [&](const PortalShortcut& held) { return held.id == id; });
    };
    return holds(areaId) && holds(fullId);
}

}

Q_DECLARE_METATYPE(PortalShortcut)

PortalShortcuts::PortalShortcuts(Actions actions, std::function<void()> failed)
    : m_actions(std::move(actions))
    , m_failed(std::move(failed))
{
    // QtDBus can marshal only registered types, so both the entry and its list are registered
    // before the first request carries them.
    qDBusRegisterMetaType<PortalShortcut>();
    qDBusRegisterMetaType<QList<PortalShortcut>>();
    // Connected once for the object's life, not for each session; handleActivated sorts out which
    // session a signal belongs to.
    QDBusConnection::sessionBus().connect(PortalRequest::service, PortalRequest::path, interfaceName,
                                          QStringLiteral("Activated"), this,
                                          SLOT(handleActivated(QDBusMessage)));
}

PortalShortcuts::~PortalShortcuts()
{
    closeSession();
}

bool PortalShortcuts::isOffered()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    QDBusMessage get = QDBusMessage::createMethodCall(PortalRequest::service, PortalRequest::path,
                                                      QStringLiteral("org.freedesktop.DBus.Properties"),
                                                      QStringLiteral("Get"));
    // A reply of any value means the interface is there; the version number itself is not used.
    // The wait is at most five seconds.
    get << interfaceName << QStringLiteral("version");
    return bus.call(get, QDBus::Block, 5000).type() == QDBusMessage::ReplyMessage;
}

QList<Shortcut> PortalShortcuts::hold(const Shortcut& area, const Shortcut& full)
{
    // Cleared before any return, so handing in the same combination again is enough to end a
    // pause: the session stayed open throughout it.
    m_paused = false;
    // Every settings change lands here; the desktop may ask the user about each binding, so
    // only a new combination is sent.
    if (m_hasFailed || (m_hasBinding && area == m_area && full == m_full))
        return {};
    // Stored even while a session is opening, because openSession and confirmBinding read the keys
    // when they run, not when hold was called.
    m_hasBinding = true;
    m_area = area;
    m_full = full;
    // Some desktops (KDE Plasma 5.27) take shortcuts only when a session opens: a new
    // combination goes with a new session.
    if (m_isOpening) {
        // The pending answer will open a session with the latest keys. Going from A to B to C
        // before it arrives opens two sessions in all, A's and then C's.
        m_isStale = true;
        return {};
    }
    closeSession();
    openSession();
    return {};
}

void PortalShortcuts::openSession()
{
    m_isOpening = true;
    m_isStale = false;
    const QPointer<PortalShortcuts> self(this);
    const QVariantMap options {{QStringLiteral("session_handle_token"), QStringLiteral("tavelin")},
                               {QStringLiteral("shortcuts"), QVariant::fromValue(shortcutsFor(m_area, m_full))}};
    PortalRequest::start(interfaceName, QStringLiteral("CreateSession"), {}, options, answerTimeoutMs,
                         [self](const PortalRequest::Response& response) {
        if (!self)
            return;
        self->m_isOpening = false;
        // A string by the interface's definition; some desktops send an object path.
        const QVariant handle = response.results.value(QStringLiteral("session_handle"));
        // A missing handle is an invalid QVariant, whose string is empty, so it takes the failure
        // branch below.
        self->m_session = handle.metaType() == QMetaType::fromType<QDBusObjectPath>()
            ? handle.value<QDBusObjectPath>().path()
            : handle.toString();
        if (self->m_session.isEmpty()) {
            // Offered but not working (another desktop's backend, say): the bound commands serve.
            self->m_hasFailed = true;
            // Comes after the flag is set, so a hold called from inside it returns at once.
            self->m_failed();
            return;
        }
        // This session carries outdated keys. It is closed first, since the next answer overwrites
        // m_session and the path needed for Close would be lost.
        if (self->m_isStale) {
            self->closeSession();
            self->openSession();
            return;
        }
        self->confirmBinding();
    });
}

// Desktops that took the shortcuts with the session list them; the others get them the
// interface's way, which may show the user a dialog.
void PortalShortcuts::confirmBinding()
{
    const QPointer<PortalShortcuts> self(this);
    PortalRequest::start(interfaceName, QStringLiteral("ListShortcuts"), {QVariant::fromValue(QDBusObjectPath(m_session))},
                         {}, answerTimeoutMs, [self](const PortalRequest::Response& response) {
        // hold may have closed the session while the list was awaited, which leaves nothing to
        // bind to.
        if (!self || self->m_session.isEmpty())
            return;
        const QVariant listed = response.results.value(QStringLiteral("shortcuts"));
        if (holdsBoth(qdbus_cast<QList<PortalShortcut>>(listed)))
            return;
        // The empty string stands for no parent window. The answer is dropped, so a refused
        // binding does not call m_failed.
        PortalRequest::start(interfaceName, QStringLiteral("BindShortcuts"),
                             {QVariant::fromValue(QDBusObjectPath(self->m_session)), QVariant::fromValue(shortcutsFor(self->m_area, self->m_full)),
                              QString()},
                             {}, answerTimeoutMs, [](const PortalRequest::Response&) {});
    });
}

void PortalShortcuts::closeSession()
{
    if (m_session.isEmpty())
        return;
    QDBusConnection::sessionBus().call(
        QDBusMessage::createMethodCall(PortalRequest::service, m_session, sessionInterface, QStringLiteral("Close")),
        QDBus::NoBlock);
    // From here a late signal carrying the old session's path no longer matches in
    // handleActivated.
    m_session.clear();
}

void PortalShortcuts::handleActivated(const QDBusMessage& activated)
{
    // (o session_handle, s shortcut_id, t timestamp, a{sv} options)
    const QList<QVariant> arguments = activated.arguments();
    if (m_paused || arguments.size() < 2 || arguments.at(0).value<QDBusObjectPath>().path() != m_session)
        return;
    const QString id = arguments.at(1).toString();
    if (id == areaId)
        m_actions.area();
    else if (id == fullId)
        m_actions.full();
}
