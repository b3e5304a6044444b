#include "ui/DesktopNotice.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QStringList>
#include <QVariantMap>

namespace DesktopNotice {
namespace {

// The notice that a new one replaces; 0 for none.
uint lastId = 0;

}

void show(const QString& title, const QString& detail, std::chrono::milliseconds lifetime)
{
    QDBusMessage notify = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    const QVariantMap hints {{QStringLiteral("desktop-entry"), QStringLiteral("org.tavelin.Tavelin")},
                             {QStringLiteral("transient"), true}};
    // The body may be read as markup; the detail (a link from the server) is shown as it is.
    notify << QStringLiteral("Tavelin") << lastId << QStringLiteral("tavelin") << title << detail.toHtmlEscaped()
           << QStringList() << hints << int(lifetime.count());
    auto* reply = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(notify));
    QObject::connect(reply, &QDBusPendingCallWatcher::finished, reply, [](QDBusPendingCallWatcher* call) {
        call->deleteLater();
        const QDBusPendingReply<uint> id = *call;
        if (!id.isError())
            lastId = id.value();
    });
}

}
