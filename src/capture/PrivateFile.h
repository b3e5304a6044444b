#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// Files that must not exist before they are written: screenshots put where another program
// will pick them up.
namespace NewFile {

// Creates `path` holding `bytes`, readable and writable by its owner only. Refuses when
// anything is at `path` already, even a dangling link, and never writes through a link. The
// file appears complete or not at all. Gives the system's error text on failure.
std::optional<QString> write(const QString& path, const QByteArray& bytes);

}
