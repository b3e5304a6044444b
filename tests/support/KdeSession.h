#pragma once

#include "SessionScript.h"
#include "SessionWindows.h"

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QTemporaryDir>

#include <memory>
#include <optional>

// A private headless KDE Plasma 5.27 desktop for one group of tests, brought up by
// support/kde-session.sh: KWin on a virtual output with its global shortcuts and the KDE
// portals, and its keyboard and pointer from tavelin-kde-input. Its programs run as the
// session's user, so they run copies of tavelin, tavelin-capture and the input helper from its
// folder.
class KdeSession {
public:
    enum class Shell {
        kwinAlone,
        plasma, // plasmashell too: a panel at the bottom, and the desktop's notifications
    };

    // The output at `scale` (KWin's --scale), 1920 x 1080 points.
    explicit KdeSession(int scale = 1, Shell shell = Shell::kwinAlone);
    ~KdeSession();
    KdeSession(const KdeSession&) = delete;
    KdeSession& operator=(const KdeSession&) = delete;

    bool isRunning() const { return m_isRunning; }
    QString failure() const { return m_failure; }

    QString binDir() const { return m_dir.filePath("bin-tavelin"); }
    QString home() const { return m_dir.filePath("home"); }

    std::unique_ptr<QProcess> start(const QString& program, const QStringList& arguments) const
    {
        return m_programs.start(program, arguments);
    }
    SessionScript::Run run(const QString& program, const QStringList& arguments, int timeoutMs = 30000) const
    {
        return m_programs.run(program, arguments, timeoutMs);
    }

    using Window = SessionWindow;
    // KWin's windows, as a script inside it lists them.
    QList<Window> windows() const;
    std::optional<Window> window(const QString& appId, const QString& title = {}) const;

    // Presses the physical keys of `combination` ("ctrl+shift+2", "escape"), then lets them go.
    bool key(const QString& combination) const;
    bool drag(const QPoint& from, const QPoint& to) const;
    // The desktop as KWin draws it, at its device pixels.
    QImage screen() const;

private:
    bool input(const QStringList& command) const;

    QTemporaryDir m_dir {QStringLiteral("/tmp/tavelin-kde-XXXXXX")};
    SessionScript m_programs {QStringLiteral(TAVELIN_TEST_SUPPORT_DIR "/kde-session.sh"), m_dir.path()};
    bool m_isRunning = false;
    QString m_failure;
    mutable int m_scripts = 0;
};
