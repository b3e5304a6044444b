#pragma once

#include "io/WriteResult.h"

#include <QString>

// The link server's access key: kept in the file "share-token" of the folder "Tavelin" in the
// user's data folder, readable by the user alone, and cached for the life of the process. When
// there is no file, a key left in the Secret Service keyring is taken over into the file.
namespace TokenStore {

// A key that can go into a request header as it is: one line of visible characters, no
// spaces. Anything else could add lines of its own to the request.
bool isWellFormed(const QString& key);

// The current key, possibly empty; a file holding a key that is not well formed gives the
// empty string. After the first call the file is not read again.
QString read();

// Stores `value` (already trimmed) as the current key; the empty string deletes the file. A
// key that is not well formed is refused and changes nothing. A key that cannot be stored
// stays the current key of this process only.
WriteResult write(const QString& value);

// What reading the file found that the user should hear of: a file others could read (now
// made private), or a stored key that is not well formed (read as no key). Nothing once a key
// has been written.
enum class Finding { nothing, madePrivate, malformed };
Finding lastFinding();

// Drops the in-memory key so that the next read goes to the file (and keyring) again, as a new
// process would.
void forgetCached();

}
