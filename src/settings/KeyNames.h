#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

// Names of the 60 keys a shortcut may use, by key code: letters, digits, punctuation, F1…F12
// and Space. Every other key has no name and cannot be recorded.
namespace KeyNames {

std::optional<QString> name(quint32 keyCode);

// The key code of the key with this name, as name() gives it.
std::optional<quint32> keyCode(const QString& name);

// The menu key-equivalent text: the lower-case letter, the digit or punctuation itself, one
// space for Space, the private-use function-key character U+F704 + n − 1 for Fn; empty for a key
// without a name.
QString menuEquivalent(quint32 keyCode);

}
