#include "PortalRequest.h"

#include <QDBusError>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QUuid>

namespace {

const QString requestInterface = QStringLiteral("org.freedesktop.portal.Request");

// The path the portal gives a request: our unique bus name without its colon and with its dots
// turned into underscores, then the token.
QString predictedHandle(const QDBusConnection& bus, const QString& token)
{
    QString sender = bus.baseService().mid(1);
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    return PortalRequest::path + QStringLiteral("/request/") + sender + QLatin1Char('/') + token;
}

// What a failed call says of the portal: not there, too slow, or there and failing.
PortalRequest::Response::Status statusOfError(QDBusError::ErrorType error)
{
    switch (error) {
    case QDBusError::ServiceUnknown:
    case QDBusError::UnknownObject:
    case QDBusError::UnknownInterface:
    case QDBusError::UnknownMethod:
        return PortalRequest::Response::Status::unavailable;
    case QDBusError::NoReply:
    case QDBusError::Timeout:
    case QDBusError::TimedOut:
        return PortalRequest::Response::Status::timedOut;
    default:
        return PortalRequest::Response::Status::failed;
    }
}

}

PortalRequest::PortalRequest(QDBusConnection bus, Done done) : m_bus(std::move(bus)), m_done(std::move(done))
{
    m_deadline.setSingleShot(true);
    connect(&m_deadline, &QTimer::timeout, this, [this] {
        // Tell the portal we stopped waiting, so no dialog of its stays behind.
        m_bus.asyncCall(QDBusMessage::createMethodCall(service, m_handle, requestInterface, QStringLiteral("Close")));
        finish({Response::Status::timedOut, {}});
    });
}

void PortalRequest::start(const QString& interface, const QString& method, const QVariantList& arguments,
                          QVariantMap options, int timeoutMs, Done done)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    auto* request = new PortalRequest(bus, std::move(done));
    if (!bus.isConnected()) {
        QMetaObject::invokeMethod(request, [request] { request->finish({Response::Status::unavailable, {}}); },
                                  Qt::QueuedConnection);
        return;
    }
    const QString token = QStringLiteral("tavelin_") + QUuid::createUuid().toString(QUuid::Id128);
    options.insert(QStringLiteral("handle_token"), token);
    request->follow(predictedHandle(bus, token));
    request->m_deadline.start(timeoutMs);

    QDBusMessage call = QDBusMessage::createMethodCall(service, path, interface, method);
    call.setArguments(arguments + QVariantList {options});
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, timeoutMs), request);
    connect(watcher, &QDBusPendingCallWatcher::finished, request, [request](QDBusPendingCallWatcher* reply) {
        reply->deleteLater();
        const QDBusPendingReply<QDBusObjectPath> handle = *reply;
        if (handle.isError()) {
            request->finish({statusOfError(handle.error().type()), {}});
            return;
        }
        // A portal older than the handle-token convention names its own path.
        if (handle.value().path() != request->m_handle)
            request->follow(handle.value().path());
    });
}

void PortalRequest::follow(const QString& handle)
{
    if (!m_handle.isEmpty())
        m_bus.disconnect(service, m_handle, requestInterface, QStringLiteral("Response"), this,
                         SLOT(handleResponse(uint, QVariantMap)));
    m_handle = handle;
    m_bus.connect(service, m_handle, requestInterface, QStringLiteral("Response"), this,
                  SLOT(handleResponse(uint, QVariantMap)));
}

void PortalRequest::handleResponse(uint code, const QVariantMap& results)
{
    // 0 the user's request was carried out, 1 the user cancelled it, 2 it ended otherwise.
    if (code == 0)
        finish({Response::Status::success, results});
    else if (code == 1)
        finish({Response::Status::cancelled, {}});
    else
        finish({});
}

void PortalRequest::finish(Response response)
{
    if (!m_done)
        return;
    m_deadline.stop();
    m_bus.disconnect(service, m_handle, requestInterface, QStringLiteral("Response"), this,
                     SLOT(handleResponse(uint, QVariantMap)));
    deleteLater();
    std::exchange(m_done, nullptr)(response);
}

// The meta-object code lives in this object file rather than in the library's one file of every
// class's: the capture tool links this class alone, not the whole program with it.
#include "moc_PortalRequest.cpp"
