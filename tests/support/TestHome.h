#pragma once

#include <QString>

// Points HOME and the XDG folders of this test process at a fresh temporary tree, so no test
// reads or writes the real user's settings, key file, pictures, runtime folder or keyring. Call before
// the Qt application exists: QSettings remembers its paths on first use.
namespace TestHome {
void install();
QString root();
}
