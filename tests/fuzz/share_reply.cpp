// Any bytes as the link server's answer: read as trimmed text, and a link only from a JSON
// object whose "url" is a string, and only an http(s) one of visible characters within the bound.
#include "share/ShareReply.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray body(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString text = ShareReply::text(body);
    if (text != text.trimmed())
        std::abort();
    const std::optional<QString> link = ShareReply::link(text);
    if (!link)
        return 0;
    if (QJsonDocument::fromJson(text.toUtf8()).object().value(QLatin1String("url")).toString() != *link)
        std::abort();
    if (link->size() > ShareReply::maxLinkLength || !link->startsWith(QLatin1String("http"), Qt::CaseInsensitive))
        std::abort();
    for (const uint c : link->toUcs4())
        if (!QChar::isPrint(char32_t(c)) || QChar::isSpace(char32_t(c)))
            std::abort();
    return 0;
}
