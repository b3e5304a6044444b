#pragma once

#include <QProcess>
#include <QTemporaryDir>
#include <QString>
#include <QStringList>
#include <utility>

// The tavelin-server program of this build on a clean environment plus the given NAME=value
// settings; stopped when destroyed. Its log goes to a file, so that a server under load never
// waits for this process to read a pipe.
class ServerProgram {
public:
    explicit ServerProgram(const QStringList& settings);
    ~ServerProgram();

    // "http://HOST:PORT" of its "listening on" line, once it has written it; empty when it
    // ended or wrote none within 10 s.
    QString address();
    // Ends it as systemd does; its exit code (-1 for a crash) and the log it wrote.
    std::pair<int, QString> terminate();

    QProcess& process() { return m_process; }

private:
    QString log() const;

    QTemporaryDir m_folder;
    QProcess m_process;
};
