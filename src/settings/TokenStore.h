#pragma once

#include <QString>

// The link server's access key: kept in the file "share-token" of the folder "Tavelin" in the
// user's data folder, readable by the user alone, and cached for the life of the process. When
// there is no file, a key left in the Secret Service keyring is taken over into the file.
namespace TokenStore {

// The current key, possibly empty. After the first call the file is not read again.
QString read();

// Stores `value` (already trimmed) as the current key; the empty string deletes the file.
void write(const QString& value);

// Drops the in-memory key so that the next read goes to the file (and keyring) again, as a new
// process would.
void forgetCached();

}
