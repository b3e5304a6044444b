#include "settings/KeyNames.h"

#include <QHash>
#include <limits>

namespace KeyNames {
namespace {

const QHash<quint32, QString>& table()
{
    static const QHash<quint32, QString> names = [] {
        QHash<quint32, QString> t;
        const std::pair<const char*, quint32> printable[] = {
            {"A", 0},  {"B", 11}, {"C", 8},  {"D", 2},  {"E", 14}, {"F", 3},  {"G", 5},
            {"H", 4},  {"I", 34}, {"J", 38}, {"K", 40}, {"L", 37}, {"M", 46}, {"N", 45},
            {"O", 31}, {"P", 35}, {"Q", 12}, {"R", 15}, {"S", 1},  {"T", 17}, {"U", 32},
            {"V", 9},  {"W", 13}, {"X", 7},  {"Y", 16}, {"Z", 6},  {"0", 29}, {"1", 18},
            {"2", 19}, {"3", 20}, {"4", 21}, {"5", 23}, {"6", 22}, {"7", 26}, {"8", 28},
            {"9", 25}, {"-", 27}, {"=", 24}, {"[", 33}, {"]", 30}, {";", 41}, {"'", 39},
            {",", 43}, {".", 47}, {"/", 44}, {"\\", 42}, {"`", 50},
        };
        for (const auto& [name, code] : printable)
            t.insert(code, QString::fromLatin1(name));
        const quint32 functionKeys[] = {122, 120, 99, 118, 96, 97, 98, 100, 101, 109, 103, 111};
        for (int n = 1; n <= 12; ++n)
            t.insert(functionKeys[n - 1], QStringLiteral("F%1").arg(n));
        t.insert(49, QStringLiteral("Space"));
        return t;
    }();
    return names;
}

}

std::optional<QString> name(quint32 keyCode)
{
    const auto found = table().constFind(keyCode);
    if (found == table().constEnd())
        return std::nullopt;
    return *found;
}

std::optional<quint32> keyCode(const QString& name)
{
    const quint32 code = table().key(name, std::numeric_limits<quint32>::max());
    if (code == std::numeric_limits<quint32>::max())
        return std::nullopt;
    return code;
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
