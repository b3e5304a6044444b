#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <QProcessEnvironment>

#include <memory>
#include <optional>

// The programs of a headless desktop that a script of support/ brings up in a folder, run
// inside it as its user by "SCRIPT run DIR PROGRAM ARGUMENTS…".
class SessionScript {
public:
    SessionScript(QString script, QString dir) : m_script(std::move(script)), m_dir(std::move(dir)) {}

    // "SCRIPT start DIR" with `variables` added to this process's environment: nothing once the
    // session is up, else what the script printed (or that it did not end within `timeoutMs`).
    std::optional<QString> startSession(const QProcessEnvironment& variables, int timeoutMs) const;
    // "SCRIPT stop DIR": every process of the session ends.
    void stopSession() const;

    // Starts `program` inside the session; the process object ends it when it goes away.
    std::unique_ptr<QProcess> start(const QString& program, const QStringList& arguments) const;
    struct Run {
        int exitCode = -1; // -1 when it did not end normally in time
        QByteArray output;
    };
    Run run(const QString& program, const QStringList& arguments, int timeoutMs) const;

    // Copies tavelin and tavelin-capture into `binDir`: the session's user may not be able to
    // reach the build folder.
    static bool copyPrograms(const QString& binDir);

private:
    QString m_script;
    QString m_dir;
};
