#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

// A private X server for one test on a free display number, optionally with a window manager,
// stopped when the object goes away. Which server it is, is up to the class made from it.
class X11Server {
public:
    virtual ~X11Server();
    X11Server(const X11Server&) = delete;
    X11Server& operator=(const X11Server&) = delete;

    bool isRunning() const { return !m_display.isEmpty(); }
    QString display() const { return m_display; } // ":N"
    // The test process's environment with DISPLAY pointing at this server.
    QProcessEnvironment environment() const;
    bool startWindowManager();
    // Runs a program on this display and waits for it; gives its standard output.
    QString run(const QString& program, const QStringList& arguments, int timeoutMs = 10000) const;

protected:
    X11Server() = default;
    // Starts the server `program` with `arguments`, to which -displayfd is added: the server
    // then picks a free display and prints its number on standard output.
    void start(const QString& program, const QStringList& arguments);

private:
    QProcess m_server;
    QProcess m_windowManager;
    QString m_display;
};
