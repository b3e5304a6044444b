/*
 * Reads and deletes the desktop's remembered screenshot answer through blocking session-bus calls;
 * both go through one helper, whose reply's type tells an answer from an error.
 */
#include "capture/ScreenshotPermission.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QMap>
#include <QStringList>

namespace ScreenshotPermission {
namespace {

const QString storeService = QStringLiteral("org.freedesktop.impl.portal.PermissionStore");
const QString storePath = QStringLiteral("/org/freedesktop/impl/portal/PermissionStore");
const QString table = QStringLiteral("screenshot");
const QString entry = QStringLiteral("screenshot");
// Programs outside a sandbox have no app id of their own.
const QString unsandboxed;
// Each call may block the calling thread for up to this long.
constexpr int answerTimeoutMs = 3000;

QDBusMessage call(const QString& method, const QVariantList& arguments)
{
    QDBusMessage message = QDBusMessage::createMethodCall(storeService, storePath, storeService, method);
    message.setArguments(arguments);
    return QDBusConnection::sessionBus().call(message, QDBus::Block, answerTimeoutMs);
}

}

bool isDenied()
{
    // (a{sas} permissions, v data); a table without the entry is an error.
    const QDBusMessage reply = call(QStringLiteral("Lookup"), {table, entry});
    // An error, a timeout or a missing entry thus counts as not denied.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return false;
    const auto permissions = qdbus_cast<QMap<QString, QStringList>>(reply.arguments().constFirst());
    // An app id absent from the map gives an empty list, so the result is false.
    return permissions.value(unsandboxed).contains(QStringLiteral("no"));
}

bool askAgain()
{
    return call(QStringLiteral("DeletePermission"), {table, entry, unsandboxed}).type() == QDBusMessage::ReplyMessage;
}

}
