#include "settings/KeyNames.h"

#include "settings/KeyTable.h"

namespace KeyNames {

std::optional<QString> name(quint32 keyCode)
{
    const KeyTable::KeyRow* row = KeyTable::findByKeyCode(keyCode);
    if (!row || !row->recordable)
        return std::nullopt;
    return QString::fromLatin1(row->name.data(), qsizetype(row->name.size()));
}

std::optional<quint32> keyCode(const QString& name)
{
    for (const KeyTable::KeyRow& row : KeyTable::keys) {
        if (row.recordable && QLatin1String(row.name.data(), qsizetype(row.name.size())) == name)
            return row.keyCode;
    }
    return std::nullopt;
}

QString menuEquivalent(quint32 keyCode)
{
    const std::optional<QString> keyName = name(keyCode);
    if (!keyName)
        return {};
    if (*keyName == QLatin1String("Space"))
        return QStringLiteral(" ");
    if (keyName->size() >= 2 && keyName->startsWith(QLatin1Char('F'))) {
        bool isNumber = false;
        const int n = keyName->mid(1).toInt(&isNumber);
        if (isNumber)
            return QString(QChar(char16_t(0xF704 + n - 1)));
    }
    return keyName->toLower();
}

}
