#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

// A private X server for one test: Xvfb on a free display number, optionally with a window
// manager, stopped when the object goes away. `serverArguments` go to Xvfb as well.
class XvfbServer {
public:
    XvfbServer(int width = 1920, int height = 1080, int depth = 24, const QStringList& serverArguments = {});
    ~XvfbServer();

    bool isRunning() const { return !m_display.isEmpty(); }
    QString display() const { return m_display; } // ":N"
    // The test process's environment with DISPLAY pointing at this server.
    QProcessEnvironment environment() const;
    bool startWindowManager();
    // Runs a program on this display and waits for it; gives its standard output.
    QString run(const QString& program, const QStringList& arguments, int timeoutMs = 10000) const;

private:
    QProcess m_server;
    QProcess m_windowManager;
    QString m_display;
};
