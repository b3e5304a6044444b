#pragma once

#include <QByteArray>
#include <QNetworkReply>
#include <QString>
#include <chrono>
#include <functional>
#include <variant>

// Uploads a finished screenshot to the user's own link server and hands back the link it
// returns: a short probe without the image (a wrong key or address fails fast), then the upload.
namespace Share {

// How the server ended the exchange.
struct Failure {
    // A status that ends the exchange, with the trimmed response text.
    struct Http {
        int status = 0;
        QString text;
        bool operator==(const Http&) const = default;
    };
    // A 2xx answer that is not a JSON object with a member "url" holding a usable link
    // (ShareReply::link); described by its text, or by a notice when it has none.
    struct BadResponse {
        QString text;
        bool operator==(const BadResponse&) const = default;
    };
    // The configured server text is not an http(s) address.
    struct BadServer {
        bool operator==(const BadServer&) const = default;
    };

    std::variant<Http, BadResponse, BadServer> reason;

    QString errorDescription() const;
    bool operator==(const Failure&) const = default;
};

// The exchange itself broke: no connection, reset, time-out, an unreadable or oversized answer,
// a redirect to another origin.
struct TransportError {
    QNetworkReply::NetworkError code = QNetworkReply::UnknownNetworkError;
    QString description;
};

using Error = std::variant<Failure, TransportError>;
QString errorDescription(const Error& error);

// The link, or why there is none.
using Result = std::variant<QString, Error>;
using Completion = std::function<void(const Result&)>;

// Longest each request may take, from its start to the end of its answer, before it counts as
// timed out.
struct Timeouts {
    std::chrono::milliseconds probe{15000};
    std::chrono::milliseconds upload{60000};
};

// The most of an answer that is read; a longer one fails instead of filling memory.
inline constexpr qint64 maxResponseBytes = 1 << 20;

// Posts `png` to `server` + "/upload" with the key as a Bearer token. `completion` runs once on
// the main thread; for a server text that is no http(s) address it runs before this returns.
// The key never leaves the server's origin: a redirect elsewhere fails instead.
void upload(const QByteArray& png, const QString& server, const QString& token,
            Completion completion, Timeouts timeouts = {});

}
