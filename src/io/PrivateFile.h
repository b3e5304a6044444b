#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// Files only their owner may read: screenshots put where another program will pick them up,
// and the access key. Each is written into a 0600 partner beside its name and moved there when
// complete, so no one else can read it at any moment and it appears complete or not at all.
// Both give the system's error text on failure.
namespace PrivateFile {

// Creates `path` holding `bytes`. Refuses when anything is at `path` already, even a dangling
// link, and never writes through a link.
std::optional<QString> createNew(const QString& path, const QByteArray& bytes);

// Puts `bytes` at `path`, replacing what is there; a link at `path` is replaced, not followed.
std::optional<QString> replace(const QString& path, const QByteArray& bytes);

}
