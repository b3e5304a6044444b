// Any bytes as the link server's answer: read as trimmed text, and a link only from a JSON
// object whose "url" is a string.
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
    if (link && !QJsonDocument::fromJson(text.toUtf8()).object().value(QLatin1String("url")).isString())
        std::abort();
    return 0;
}
