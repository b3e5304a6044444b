#pragma once

#include <QImage>
#include <QPoint>
#include "SessionScript.h"
#include "SessionWindows.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <optional>

// A private headless GNOME 43 Wayland desktop for one group of tests, brought up by
// support/gnome-session.sh: gnome-shell with one virtual monitor, its portals and the tests'
// probe extension. Its programs run as the session's user, so they run copies of tavelin and
// tavelin-capture from the session's own folder.
class GnomeSession {
public:
    explicit GnomeSession(const QString& size = QStringLiteral("1920x1080"));
    ~GnomeSession();
    GnomeSession(const GnomeSession&) = delete;
    GnomeSession& operator=(const GnomeSession&) = delete;

    bool isRunning() const { return m_isRunning; }
    // Why the session is not running: the end of its logs.
    QString failure() const { return m_failure; }

    QString binDir() const { return m_dir.filePath("bin"); }
    QString home() const { return m_dir.filePath("home"); }

    // Starts `program` inside the session; the process object ends it when it goes away.
    std::unique_ptr<QProcess> start(const QString& program, const QStringList& arguments) const;
    using Run = SessionScript::Run;
    Run run(const QString& program, const QStringList& arguments, int timeoutMs = 30000) const;

    // The desktop as the shell draws it (its own screenshot).
    QImage screen() const;
    // Every monitor at `scale`; false when the desktop refused it.
    bool setScale(double scale) const;
    // The stored answer to "may programs without a sandbox take screenshots?": yes, no, ask, or
    // "forget" for none, so that the desktop asks and stores the user's answer.
    bool setScreenshotAnswer(const QString& answer) const;
    QString screenshotAnswer() const;
    // Whether a modal dialog of the shell's own (the permission's question) is up.
    bool isModal() const;
    // A custom shortcut of the desktop's keyboard settings: `keys` ("<Control><Shift>2") runs
    // `command`.
    bool bind(const QString& keys, const QString& command) const;

    // Presses the physical keys of `combination` ("ctrl+shift+2", "escape"), then lets them go.
    bool key(const QString& combination) const;
    bool drag(const QPoint& from, const QPoint& to) const;

    using Window = SessionWindow;
    QList<Window> windows() const;
    // The shell's notifications: title and body of each.
    QList<std::pair<QString, QString>> notifications() const;
    std::optional<Window> window(const QString& appId, const QString& title = {}) const;

private:
    Run desktop(const QStringList& arguments) const;
    bool input(const QStringList& command) const;

    QTemporaryDir m_dir {QStringLiteral("/tmp/tavelin-gnome-XXXXXX")};
    SessionScript m_programs {QStringLiteral(TAVELIN_TEST_SUPPORT_DIR "/gnome-session.sh"), m_dir.path()};
    bool m_isRunning = false;
    QString m_failure;
};
