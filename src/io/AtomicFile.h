#pragma once

#include "io/WriteResult.h"

#include <QByteArray>
#include <QString>

// Every file the program writes goes through here. The bytes go into a hidden partner beside
// the name, are flushed to the disk (unless the file is only handed over) and only then moved to
// the name, so the file appears complete or not at all: a write that stops short (a full disk, a
// size limit) is a failure and leaves nothing behind.
namespace AtomicFile {

enum class Readers {
    ownerOnly,  // mode 0600: screenshots handed to another program, the access key
    asUmaskSays // mode 0666 less the umask: the user's own saved files
};

enum class Durability {
    flushedToDisk, // survives a crash once written
    handedOver     // a capture on its way to the program, which reads and removes it at once:
                   // waiting for the disk would keep the user waiting, and a crash loses nothing
};

// Creates `path` holding `bytes`. Refuses when anything is at `path` already, even a dangling
// link, and never writes through a link.
WriteResult createNew(const QString& path, const QByteArray& bytes, Readers readers,
                      Durability durability = Durability::flushedToDisk);

// Puts `bytes` at `path`, replacing what is there; a link at `path` is replaced, not followed.
WriteResult replace(const QString& path, const QByteArray& bytes, Readers readers);

// Removes the hidden partners in `folder` that a write of a file matching `targetPattern` (a
// wildcard such as "*.png") left behind when the program was killed midway. Only the user's
// own, and only those untouched for a minute: a partner that young may be another program's
// write under way.
void removeAbandonedPartners(const QString& folder, const QString& targetPattern);

}
