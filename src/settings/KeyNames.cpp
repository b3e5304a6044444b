/*
 * Finds the name of a key code and the key code of a name in KeyTable, passing over rows not
 * marked recordable, so neither 36 nor "Return" is found.
 */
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
        // The match is exact: "F5" gives 96, "f5" nothing.
        if (row.recordable && QLatin1String(row.name.data(), qsizetype(row.name.size())) == name)
            return row.keyCode;
    }
    return std::nullopt;
}

}
