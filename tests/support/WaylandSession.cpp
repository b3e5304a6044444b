/*
 * Brings up a sway session in a temporary folder and queries it by running command-line tools
 * inside it. The constructor prepares the folder, starts the session, then connects the VNC input,
 * and each step relies on the one before. Window, workspace and tray queries start a new tool each
 * time and parse its output, so nothing is cached between calls. A failed tool mostly shows as an
 * empty result.
 */
#include "WaylandSession.h"

#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {


QRect rectOf(const QJsonValue& value)
{
    const QJsonObject rect = value.toObject();
    return QRect(rect.value("x").toInt(), rect.value("y").toInt(), rect.value("width").toInt(),
                 rect.value("height").toInt());
}

// Walks the tree depth first and appends to `windows`, parents before their children.
void collectWindows(const QJsonObject& node, QList<WaylandSession::Window>& windows)
{
    // Only nodes of client windows carry a pid; outputs, workspaces and containers are just passed
    // through.
    if (node.contains("pid"))
        windows.append({node.value("app_id").toString(), node.value("name").toString(), rectOf(node.value("rect")),
                        node.value("focused").toBool(), node.value("type").toString() == "floating_con"});
    // Sway keeps floating windows in a list apart from the tiled ones, so both are followed.
    for (const char* children : {"nodes", "floating_nodes"})
        for (const QJsonValue child : node.value(children).toArray())
            collectWindows(child.toObject(), windows);
}


}

// Each early return leaves m_isRunning false and the reason in m_failure; callers check
// isRunning() before using the session.
WaylandSession::WaylandSession(const QString& extraConfig)
{
    if (!m_dir.isValid()) {
        m_failure = QStringLiteral("no temporary folder");
        return;
    }
    // The session's user may not be able to reach the build folder, so it gets copies.
    m_dir.setAutoRemove(true);
    // QTemporaryDir creates its folder for the owner alone; the session's other user must be able
    // to enter and read it.
    QFile::setPermissions(m_dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther
                                           | QFile::ExeOther | QFile::ReadGroup | QFile::ExeGroup);
    if (!SessionScript::copyPrograms(binDir())) {
        m_failure = QStringLiteral("cannot copy the programs into ") + binDir();
        return;
    }
    QFile config(m_dir.filePath("extra.conf"));
    if (!config.open(QIODevice::WriteOnly)) {
        m_failure = QStringLiteral("cannot write the compositor's configuration");
        return;
    }
    config.write(QString(extraConfig).replace("@BIN@", binDir()).toUtf8());
    // Closed before the session starts, so that the buffered text is in the file when it is read.
    config.close();

    if (const std::optional<QString> failure = m_programs.startSession({}, 60000)) {
        m_failure = *failure;
        return;
    }
    // The socket belongs to the running session, so this comes after startSession(). input()
    // dereferences the pointer and must not be called when an earlier step failed.
    m_input = std::make_unique<VncInput>(m_dir.filePath("vnc.sock"));
    if (!m_input->isConnected()) {
        m_failure = QStringLiteral("wayvnc did not answer on its socket");
        return;
    }
    m_isRunning = true;
}

WaylandSession::~WaylandSession()
{
    // The viewer disconnects before its server is stopped.
    m_input.reset();
    // Runs after a failed constructor too, so a session that came up only in part is also told to
    // stop.
    m_programs.stopSession();
}

QProcessEnvironment WaylandSession::displayEnvironment() const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Otherwise a program could fall back to the X display of this process.
    environment.remove("DISPLAY");
    QFile file(m_dir.filePath("env"));
    // Without the file the caller gets this process's environment less DISPLAY.
    if (!file.open(QIODevice::ReadOnly))
        return environment;
    // Lines of "export NAME=VALUE NAME=VALUE".
    for (const QByteArray& line : file.readAll().split('\n'))
        for (const QByteArray& word : line.mid(QByteArray("export ").size()).split(' '))
            if (const qsizetype equals = word.indexOf('='); equals > 0)
                environment.insert(QString::fromLocal8Bit(word.left(equals)), QString::fromLocal8Bit(word.mid(equals + 1)));
    // Uses the values just read, so it follows the loop: "/tmp/s/runtime" and "wayland-1" give
    // "/tmp/s/runtime/wayland-1". Wayland clients take an absolute path as it is.
    environment.insert("WAYLAND_DISPLAY",
                       environment.value("XDG_RUNTIME_DIR") + "/" + environment.value("WAYLAND_DISPLAY"));
    // Dropped after the loop, since the file may have set it as well.
    environment.remove("DBUS_SESSION_BUS_ADDRESS");
    return environment;
}

std::unique_ptr<QProcess> WaylandSession::start(const QString& program, const QStringList& arguments) const
{
    return m_programs.start(program, arguments);
}

WaylandSession::Run WaylandSession::run(const QString& program, const QStringList& arguments, int timeoutMs) const
{
    return m_programs.run(program, arguments, timeoutMs);
}

QImage WaylandSession::screen(const QString& output) const
{
    const QString path = home() + "/grim.png";
    // A picture left from an earlier call must not pass for a new one if grim fails. All calls
    // share this path, so they must not overlap.
    QFile::remove(path);
    const QStringList arguments = output.isEmpty() ? QStringList {path} : QStringList {"-o", output, path};
    if (run("grim", arguments).exitCode != 0)
        return {};
    return QImage(path).convertToFormat(QImage::Format_RGB32);
}

QList<WaylandSession::Window> WaylandSession::windows() const
{
    QList<Window> windows;
    // If swaymsg fails, its output parses to an empty object and the list stays empty.
    collectWindows(QJsonDocument::fromJson(run("swaymsg", {"-r", "-t", "get_tree"}).output).object(), windows);
    return windows;
}

QMap<QString, QRect> WaylandSession::workspaces() const
{
    QMap<QString, QRect> areas;
    const QJsonArray list = QJsonDocument::fromJson(run("swaymsg", {"-r", "-t", "get_workspaces"}).output).array();
    for (const QJsonValue workspace : list)
        areas.insert(workspace.toObject().value("output").toString(), rectOf(workspace.toObject().value("rect")));
    return areas;
}

std::optional<WaylandSession::Window> WaylandSession::window(const QString& appId, const QString& title) const
{
    // Asks the compositor anew on each call, so a test can poll this until a window appears.
    for (const Window& window : windows())
        if (window.appId == appId && (title.isEmpty() || window.title == title))
            return window;
    return std::nullopt;
}

bool WaylandSession::trayHoldsAnIcon() const
{
    const Run items = run("gdbus", {"call", "--session", "--dest", "org.kde.StatusNotifierWatcher", "--object-path",
                                    "/StatusNotifierWatcher", "--method", "org.freedesktop.DBus.Properties.Get",
                                    "org.kde.StatusNotifierWatcher", "RegisteredStatusNotifierItems"});
    // An empty list reads "(<@as []>,)".
    return items.exitCode == 0 && !items.output.contains("@as []");
}
