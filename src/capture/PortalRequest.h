#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QTimer>
#include <QVariantMap>

#include <functional>

// One call of an xdg-desktop-portal method that answers later through a Request object's
// Response signal. The handshake: a handle token of our own in the options, and the Response
// signal of the request path that the token predicts subscribed before the call, so that an
// answer faster than the call's own reply is not lost.
class PortalRequest : public QObject {
    Q_OBJECT
public:
    struct Response {
        // unavailable: no portal, or none with this interface, is on the bus; timedOut: no answer
        // within the time allowed.
        enum class Status { success, cancelled, failed, unavailable, timedOut };
        Status status = Status::failed;
        QVariantMap results;
    };
    using Done = std::function<void(const Response& response)>;

    // Calls `method` of `interface` on the portal with `arguments` followed by `options`;
    // `done` runs once, on this thread, never before `start` returns. No answer within
    // `timeoutMs` is a failure, and the request is closed.
    static void start(const QString& interface, const QString& method, const QVariantList& arguments,
                      QVariantMap options, int timeoutMs, Done done);

    static inline const QString service = QStringLiteral("org.freedesktop.portal.Desktop");
    static inline const QString path = QStringLiteral("/org/freedesktop/portal/desktop");

private slots:
    void handleResponse(uint code, const QVariantMap& results);

private:
    PortalRequest(QDBusConnection bus, Done done);
    void follow(const QString& handle);
    void finish(Response response);

    QDBusConnection m_bus;
    Done m_done;
    QString m_handle;
    QTimer m_deadline;
};
