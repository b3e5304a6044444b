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

}
