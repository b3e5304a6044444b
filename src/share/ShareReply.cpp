/*
 * Decodes the server's answer strictly as UTF-8 and picks the link out of its JSON.
 */
#include "share/ShareReply.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QStringDecoder>

namespace ShareReply {

QString text(const QByteArray& body)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = decoder.decode(body);
    return decoder.hasError() ? QString() : decoded.trimmed();
}

std::optional<QString> link(const QString& text)
{
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
    const QJsonValue url = document.object().value(QLatin1String("url"));
    // For an array or a failed parse object() is empty, so the lookup above merely finds nothing.
    if (!document.isObject() || !url.isString())
        return std::nullopt;
    return url.toString();
}

}
