#pragma once

#include <QString>

// Read-only access to the desktop's Secret Service keyring.
namespace Keychain {

// The text secret of an item whose attributes "service" and "account" match. Never unlocks or
// prompts: a locked item counts as not found. Gives up after about two seconds, and gives the
// empty string when there is no session bus, no running keyring service or no such item.
QString findPassword(const QString& service, const QString& account);

}
