#include "SessionScript.h"

#include <QDir>
#include <QFile>

namespace {

bool copyExecutable(const QString& from, const QString& to)
{
    return QFile::copy(from, to)
        && QFile::setPermissions(to, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                         | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
}

}

std::unique_ptr<QProcess> SessionScript::start(const QString& program, const QStringList& arguments) const
{
    auto process = std::make_unique<QProcess>();
    process->start("bash", QStringList {m_script, "run", m_dir, program} + arguments);
    return process;
}

SessionScript::Run SessionScript::run(const QString& program, const QStringList& arguments, int timeoutMs) const
{
    auto process = start(program, arguments);
    Run result;
    if (!process->waitForFinished(timeoutMs)) {
        process->kill();
        process->waitForFinished(2000);
        return result;
    }
    result.output = process->readAllStandardOutput();
    if (process->exitStatus() == QProcess::NormalExit)
        result.exitCode = process->exitCode();
    return result;
}

bool SessionScript::copyPrograms(const QString& binDir)
{
    return QDir().mkpath(binDir) && copyExecutable(TAVELIN_BINARY_DIR "/tavelin", binDir + "/tavelin")
        && copyExecutable(TAVELIN_BINARY_DIR "/tavelin-capture", binDir + "/tavelin-capture");
}
