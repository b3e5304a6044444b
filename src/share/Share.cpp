#include "share/Share.h"

#include "settings/Localization.h"
#include "share/ShareReply.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <memory>

namespace Share {
namespace {

// What the server answered to one request.
struct Response {
    int status = 0;
    QString text;
};

using SendResult = std::variant<Response, TransportError>;

QNetworkAccessManager& manager()
{
    // The application object owns the manager; once it deletes it the QPointer turns null, so a
    // later call builds a new one instead of using a dangling pointer.
    static QPointer<QNetworkAccessManager> shared;
    if (!shared) {
        shared = new QNetworkAccessManager(QCoreApplication::instance());
        // Qt would otherwise follow a redirect to any host and carry the Authorization header.
        shared->setRedirectPolicy(QNetworkRequest::SameOriginRedirectPolicy);
    }
    return *shared;
}

std::optional<QUrl> uploadUrl(const QString& server)
{
    // Strict mode makes a malformed address invalid instead of letting Qt repair it; a bare host
    // name has no scheme and is refused below.
    const QUrl url(server + "/upload", QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != "http" && scheme != "https") || url.host().isEmpty())
        return std::nullopt;
    return url;
}

QNetworkRequest request(const QUrl& url, const QString& token)
{
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("image/png"));
    request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
    return request;
}

// Errors of the connection or of the HTTP framing, as opposed to the ones Qt derives from a
// status code the server sent on purpose.
bool exchangeBroke(QNetworkReply::NetworkError code)
{
    // Codes up to UnknownNetworkError (99) are connection errors; a 404 gives ContentNotFoundError
    // (203), falls outside the range and so stays a Response with its text.
    return (code > QNetworkReply::NoError && code <= QNetworkReply::UnknownNetworkError)
        || code == QNetworkReply::ProtocolFailure;
}

TransportError transportError(const QNetworkReply& reply)
{
    // Qt's own texts, which its translations render in the interface language.
    switch (reply.error()) {
    case QNetworkReply::OperationCanceledError: // what Qt reports when the time limit aborts the exchange
    case QNetworkReply::TimeoutError:
        return {QNetworkReply::TimeoutError,
                QCoreApplication::translate("QAbstractSocket", "Socket operation timed out")};
    default:
        return {reply.error(), reply.errorString()};
    }
}

void send(const QNetworkRequest& request, const QByteArray& body, std::chrono::milliseconds timeout,
          std::function<void(const SendResult&)> done)
{
    QNetworkReply* reply = manager().post(request, body);
    // The whole exchange is bounded, not the silence between two bytes: an answer trickling in
    // a byte at a time would otherwise never end.
    auto* limit = new QTimer(reply);
    limit->setSingleShot(true);
    QObject::connect(limit, &QTimer::timeout, reply, &QNetworkReply::abort);
    limit->start(timeout);
    // A small read buffer lets the body be counted as it arrives rather than after Qt has
    // buffered all of it.
    reply->setReadBufferSize(64 * 1024);
    auto received = std::make_shared<QByteArray>();
    auto tooLarge = std::make_shared<bool>(false);

    const auto refuse = [reply, received, tooLarge] {
        *tooLarge = true;
        received->clear();
        reply->abort();
    };
    const auto take = [reply, received, tooLarge, refuse] {
        if (*tooLarge || !reply->isOpen())
            return;
        received->append(reply->read(maxResponseBytes + 1 - received->size()));
        if (received->size() > maxResponseBytes)
            refuse();
    };
    // An answer that announces more than we would read is refused before its body comes.
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, tooLarge, refuse] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (!*tooLarge && length.isValid() && length.toLongLong() > maxResponseBytes)
            refuse();
    });
    QObject::connect(reply, &QNetworkReply::readyRead, reply, take);
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, received, tooLarge, take,
                                                              done = std::move(done)] {
        reply->deleteLater();
        take();
        if (*tooLarge) {
            done(TransportError{QNetworkReply::ProtocolFailure, L(S::answerTooLarge)});
            return;
        }
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (exchangeBroke(reply->error()) || !status.isValid()) {
            done(transportError(*reply));
            return;
        }
        done(Response{status.toInt(), ShareReply::text(*received)});
    });
}

void finishUpload(const SendResult& sent, const Completion& completion)
{
    if (const auto* broken = std::get_if<TransportError>(&sent)) {
        completion(Error{*broken});
        return;
    }
    const auto& response = std::get<Response>(sent);
    if (response.status < 200 || response.status > 299) {
        completion(Error{Failure{Failure::Http{response.status, response.text}}});
        return;
    }
    if (const auto link = ShareReply::link(response.text))
        completion(*link);
    else
        completion(Error{Failure{Failure::BadResponse{response.text}}});
}

}

QString Failure::errorDescription() const
{
    if (const auto* http = std::get_if<Http>(&reason)) {
        if (http->status == 401)
            return L(S::wrongKey);
        return "HTTP " + QString::number(http->status) + " " + http->text;
    }
    if (const auto* bad = std::get_if<BadResponse>(&reason))
        return bad->text.isEmpty() ? L(S::answerWithoutLink) : bad->text;
    return L(S::badServerAddress);
}

QString errorDescription(const Error& error)
{
    if (const auto* failure = std::get_if<Failure>(&error))
        return failure->errorDescription();
    return std::get<TransportError>(error).description;
}

void upload(const QByteArray& png, const QString& server, const QString& token,
            Completion completion, Timeouts timeouts)
{
    const auto url = uploadUrl(server);
    if (!url) {
        completion(Error{Failure{Failure::BadServer{}}});
        return;
    }
    send(request(*url, token), QByteArray(), timeouts.probe,
         [png, url = *url, token, timeouts, completion](const SendResult& probe) {
             if (const auto* broken = std::get_if<TransportError>(&probe)) {
                 completion(Error{*broken});
                 return;
             }
             const auto& response = std::get<Response>(probe);
             if (response.status == 401 || response.status == 404) {
                 completion(Error{Failure{Failure::Http{response.status, response.text}}});
                 return;
             }
             send(request(url, token), png, timeouts.upload,
                  [completion](const SendResult& sent) { finishUpload(sent, completion); });
         });
}

}
