#pragma once

#include "io/AtomicFile.h"
#include "io/WriteResult.h"

#include <QString>

// Folders the program makes and the ones it trusts with its files.
namespace Folders {

// Creates the missing folders of `path`, each with the access `readers` gives (owner only:
// mode 0700 whatever the umask); folders that exist stay as they are. The system's reason when
// one cannot be made or something that is no folder stands in the way.
WriteResult make(const QString& path, AtomicFile::Readers readers);

// True for a folder, not a link to one, that is the user's own and that only the user can
// enter: others can neither put files into it nor swap the ones there.
bool isPrivate(const QString& path);

}
