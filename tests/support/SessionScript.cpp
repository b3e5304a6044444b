/*
 * Drives a desktop session through a bash script that takes a verb and the session's folder.
 * startSession() and stopSession() bracket the session's life, and start() and run() put programs
 * into it in between. The object holds only the two paths, so the session itself lives in the
 * processes and files of the script.
 */
#include "SessionScript.h"

#include <QDir>
#include <QFile>

namespace {

bool copyExecutable(const QString& from, const QString& to)
{
    // QFile::copy refuses to overwrite, so a second copy to the same place returns false.
    return QFile::copy(from, to)
        && QFile::setPermissions(to, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                         | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
}

}

std::optional<QString> SessionScript::startSession(const QProcessEnvironment& variables, int timeoutMs) const
{
    QProcess starter;
    starter.setProcessChannelMode(QProcess::MergedChannels);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Inserted last, so these win over variables of the same name in this process.
    environment.insert(variables);
    starter.setProcessEnvironment(environment);
    starter.start("bash", {m_script, "start", m_dir});
    if (!starter.waitForFinished(timeoutMs) || starter.exitStatus() != QProcess::NormalExit || starter.exitCode() != 0)
        return QString::fromLocal8Bit(starter.readAll());
    return std::nullopt;
}

void SessionScript::stopSession() const
{
    QProcess stopper;
    stopper.start("bash", {m_script, "stop", m_dir});
    stopper.waitForFinished(20000);
}

std::unique_ptr<QProcess> SessionScript::start(const QString& program, const QStringList& arguments) const
{
    auto process = std::make_unique<QProcess>();
    // Returns without waiting for the start; the caller waits on the process if it needs to.
    process->start("bash", QStringList {m_script, "run", m_dir, program} + arguments);
    return process;
}

SessionScript::Run SessionScript::run(const QString& program, const QStringList& arguments, int timeoutMs) const
{
    auto process = start(program, arguments);
    Run result;
    // On a timeout the partial output is dropped: the result keeps -1 and no output.
    if (!process->waitForFinished(timeoutMs)) {
        process->kill();
        process->waitForFinished(2000);
        return result;
    }
    result.output = process->readAllStandardOutput();
    // After a crash the output is kept while the exit code stays -1.
    if (process->exitStatus() == QProcess::NormalExit)
        result.exitCode = process->exitCode();
    return result;
}

bool SessionScript::copyPrograms(const QString& binDir)
{
    return QDir().mkpath(binDir) && copyExecutable(TAVELIN_BINARY_DIR "/tavelin", binDir + "/tavelin")
        && copyExecutable(TAVELIN_BINARY_DIR "/tavelin-capture", binDir + "/tavelin-capture");
}
