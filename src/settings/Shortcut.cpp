/*
 * Converts shortcuts to and from their stored JSON, builds their display text and tells which may
 * serve as hot keys. fromJson() checks only the form and range of the numbers; callers needing a
 * usable hot key must also ask isUsableHotKey(), as an unknown key code or stray modifier bits
 * still parse.
 */
#include "settings/Shortcut.h"

#include "settings/KeyTable.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <cmath>

namespace {

std::optional<quint32> unsignedMember(const QJsonObject& object, const char* member)
{
    // A missing member gives an undefined value, which is no double and so is refused like a
    // string.
    const QJsonValue value = object.value(QLatin1String(member));
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    // The range is checked before the cast, since converting an out-of-range double to quint32 is
    // undefined. 19 passes; -1, 1.5 and 4294967296 don't.
    if (!(number >= 0 && number <= 4294967295.0) || number != std::floor(number))
        return std::nullopt;
    return static_cast<quint32>(number);
}

}

Shortcut Shortcut::defaultArea()
{
    return {19, HotKeyModifier::command | HotKeyModifier::shift};
}

Shortcut Shortcut::defaultFull()
{
    return {18, HotKeyModifier::command | HotKeyModifier::shift};
}

QString Shortcut::display() const
{
    QStringList parts;
    // The table's row order sets the order of the names.
    for (const KeyTable::ModifierRow& row : KeyTable::modifiers) {
        if (modifiers & row.hotKeyBit)
            parts << QString::fromLatin1(row.name.data(), qsizetype(row.name.size()));
    }
    const KeyTable::KeyRow* key = KeyTable::findByKeyCode(keyCode);
    parts << (key ? QString::fromLatin1(key->name.data(), qsizetype(key->name.size())) : QStringLiteral("?"));
    return parts.join(QLatin1Char('+'));
}

QByteArray Shortcut::toJson() const
{
    return QStringLiteral("{\"keyCode\":%1,\"modifiers\":%2}").arg(keyCode).arg(modifiers).toUtf8();
}

bool Shortcut::isUsableHotKey() const
{
    // The mask is 0x1900: Ctrl+Shift (0x300) leaves 0x100 and passes, Shift alone (0x200) leaves
    // 0.
    return modifiers & (HotKeyModifier::command | HotKeyModifier::option | HotKeyModifier::control);
}

std::optional<Shortcut> Shortcut::fromJson(const QByteArray& json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    const std::optional<quint32> keyCode = unsignedMember(object, "keyCode");
    const std::optional<quint32> modifiers = unsignedMember(object, "modifiers");
    if (!keyCode || !modifiers)
        return std::nullopt;
    return Shortcut{*keyCode, *modifiers};
}
