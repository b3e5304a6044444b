#pragma once

#include "VncInput.h"

#include "SessionScript.h"

#include <QProcess>
#include <QMap>
#include <QProcessEnvironment>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <optional>

// A private headless Wayland desktop for one group of tests, brought up by
// support/wayland-session.sh: sway with a tray host, the desktop portals, and wayvnc for
// pointer and keyboard. Its programs run as the session's user (not root: sway refuses it), so
// they run copies of tavelin and tavelin-capture from the session's own folder.
class WaylandSession {
public:
    // `extraConfig` goes into sway's configuration; "@BIN@" in it names the folder of the copies.
    explicit WaylandSession(const QString& extraConfig = {});
    ~WaylandSession();
    WaylandSession(const WaylandSession&) = delete;
    WaylandSession& operator=(const WaylandSession&) = delete;

    bool isRunning() const { return m_isRunning; }
    // Why the session is not running: the end of its logs.
    QString failure() const { return m_failure; }

    // The folder holding the copies of tavelin and tavelin-capture.
    QString binDir() const { return m_dir.filePath("bin"); }
    // The session user's home, where its programs may write.
    QString home() const { return m_dir.filePath("home"); }
    // The session's $XDG_RUNTIME_DIR, where its programs hand files to each other.
    QString runtimeDir() const { return m_dir.filePath("runtime"); }

    // For a program of the test's own user: the session's variables, its display as a full
    // path. Its session bus is the session user's, so such a program brings its own.
    QProcessEnvironment displayEnvironment() const;

    // Starts `program` inside the session; the process object ends it when it goes away.
    std::unique_ptr<QProcess> start(const QString& program, const QStringList& arguments) const;
    using Run = SessionScript::Run;
    Run run(const QString& program, const QStringList& arguments, int timeoutMs = 30000) const;

    // The screen as the compositor shows it, straight from wlr-screencopy (grim): every output,
    // or the one named.
    QImage screen(const QString& output = {}) const;

    struct Window {
        QString appId;
        QString title;
        QRect rect; // without the title bar
        bool focused = false;
        bool floating = false;
    };
    // The part of each output that windows may take (the output less its bars), by name.
    QMap<QString, QRect> workspaces() const;
    QList<Window> windows() const;
    std::optional<Window> window(const QString& appId, const QString& title = {}) const;
    // Whether the tray host has an icon registered.
    bool trayHoldsAnIcon() const;

    VncInput& input() { return *m_input; }

private:
    QTemporaryDir m_dir {QStringLiteral("/tmp/tavelin-wayland-XXXXXX")};
    SessionScript m_programs {QStringLiteral(TAVELIN_TEST_SUPPORT_DIR "/wayland-session.sh"), m_dir.path()};
    bool m_isRunning = false;
    QString m_failure;
    std::unique_ptr<VncInput> m_input;
};
