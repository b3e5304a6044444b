#include "TestHome.h"

#include <QDir>
#include <QTemporaryDir>

#include <optional>

namespace TestHome {
namespace {
// Static, so the tree is removed when the test process ends.
std::optional<QTemporaryDir> home;

void setFolder(const char* variable, const QString& path)
{
    QDir().mkpath(path);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv(variable, QFile::encodeName(path));
}
}

void install()
{
    if (home)
        return;
    home.emplace(QDir::tempPath() + "/tavelin-test-home-XXXXXX");
    const QString base = home->path();
    setFolder("HOME", base);
    setFolder("XDG_CONFIG_HOME", base + "/.config");
    setFolder("XDG_DATA_HOME", base + "/.local/share");
    setFolder("XDG_CACHE_HOME", base + "/.cache");
    setFolder("XDG_RUNTIME_DIR", base + "/runtime");
    // Nor the real user's keyring: a test that needs a session bus starts its own.
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
}

QString root()
{
    return home ? home->path() : QString();
}
}
