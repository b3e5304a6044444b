#include "share/ShareReply.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QStringDecoder>
#include <QUrl>
#include <algorithm>

namespace ShareReply {
namespace {

// What may go to the clipboard and the notice: an http(s) address of visible characters. A
// line break would run whatever follows it once pasted into a terminal, control and bidi
// characters would drive the terminal or make the notice show another name, and other schemes
// open programs or local files.
bool isSafeLink(const QString& link)
{
    if (link.isEmpty() || link.size() > maxLinkLength)
        return false;
    const QList<uint> characters = link.toUcs4();
    const bool visible = std::all_of(characters.cbegin(), characters.cend(), [](uint c) {
        return QChar::isPrint(char32_t(c)) && !QChar::isSpace(char32_t(c));
    });
    if (!visible)
        return false;
    const QUrl url(link, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        && !url.host().isEmpty();
}

}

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
    if (!document.isObject() || !url.isString() || !isSafeLink(url.toString()))
        return std::nullopt;
    return url.toString();
}

}
