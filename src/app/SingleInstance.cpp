#include "SingleInstance.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>

namespace {

// A running program that does not answer in time is as good as none.
constexpr int answerTimeoutMs = 10000;

// Whether the program holding the name took `arguments`.
bool handedTo(const QDBusConnection& bus, const QStringList& arguments)
{
    QDBusMessage call = QDBusMessage::createMethodCall(SingleInstance::serviceName, SingleInstance::objectPath,
                                                       SingleInstance::serviceName, QStringLiteral("receiveArguments"));
    call << arguments;
    // Nothing is started for the name: without a running program this one becomes it.
    call.setAutoStartService(false);
    return bus.call(call, QDBus::Block, answerTimeoutMs).type() == QDBusMessage::ReplyMessage;
}

}

SingleInstance::Role SingleInstance::claim(const QStringList& arguments)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return Role::alone;
    // The object is in place before the name is ours, so that no call can arrive too early.
    if (!bus.registerObject(objectPath, this, QDBusConnection::ExportScriptableSlots))
        return Role::alone;
    const auto owned = bus.interface()->registerService(serviceName, QDBusConnectionInterface::DontQueueService,
                                                        QDBusConnectionInterface::DontAllowReplacement);
    if (owned.isValid() && owned.value() == QDBusConnectionInterface::ServiceRegistered)
        return Role::first;
    bus.unregisterObject(objectPath);
    // When the running program does not answer, this one runs alone.
    return handedTo(bus, arguments) ? Role::handedOver : Role::alone;
}

bool SingleInstance::handOver(const QStringList& arguments)
{
    // A connection of its own, closed before the application exists: the application's session
    // bus connection is then made afresh, bound to its event loop, and can own the name.
    const QString name = QStringLiteral("tavelin-hand-over");
    bool taken = false;
    {
        const QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, name);
        taken = bus.isConnected() && handedTo(bus, arguments);
    }
    QDBusConnection::disconnectFromBus(name);
    return taken;
}

void SingleInstance::receiveArguments(const QStringList& arguments)
{
    emit argumentsArrived(arguments);
}
