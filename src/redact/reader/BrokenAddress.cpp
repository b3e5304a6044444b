/*
 * Tests a line against two patterns compiled once; a whole address anywhere in it outranks a stray
 * "@" elsewhere.
 */
#include "redact/reader/BrokenAddress.h"

#include <QRegularExpression>

bool brokenAddress(const QString& text)
{
    const auto options = QRegularExpression::UseUnicodePropertiesOption;
    static const QRegularExpression address(QStringLiteral(u"[\\w.%+\\-]@[\\w.\\-]+\\.\\w{2,}"), options);
    // At least three characters must precede the dot: "abc. com" matches, "ab.com" does not.
    static const QRegularExpression lostAt(
        QStringLiteral(u"(?<![\\w@.%+\\-])[\\w.%+\\-]{3,}\\. ?(?:") + mailTopLevelNames + QStringLiteral(u")(?![\\w.])"), options);
    if (address.match(text).hasMatch())
        return false;
    return text.contains(QLatin1Char('@')) || lostAt.match(text).hasMatch();
}
