/*
 * Runs the server as a child process and follows it through its log file, which is read afresh
 * from the start each time. The constructor returns without waiting, so address() is what tells a
 * test that the server is ready.
 */
#include "ServerProgram.h"

#include "StopProcess.h"

#include <QFile>
#include <QProcessEnvironment>
#include <QRegularExpression>

ServerProgram::ServerProgram(const QStringList& settings)
{
    QProcessEnvironment environment;
    environment.insert("PATH", qEnvironmentVariable("PATH"));
    // Splits at the first "=" only: "A=b=c" sets A to "b=c".
    for (const QString& setting : settings)
        environment.insert(setting.section('=', 0, 0), setting.section('=', 1));
    m_process.setProcessEnvironment(environment);
    m_process.setStandardOutputFile(m_folder.filePath("log"));
    m_process.start(QStringLiteral(TAVELIN_BINARY_DIR "/tavelin-server"), {});
}

ServerProgram::~ServerProgram()
{
    stopProcess(m_process);
}

QString ServerProgram::address()
{
    static const QRegularExpression listening("listening on ([0-9.]+:[0-9]+)");
    // 1000 waits of 10 ms make the 10 s; a server that ends early stops the loop at once.
    for (int wait = 0; wait < 1000 && m_process.state() != QProcess::NotRunning; ++wait) {
        if (const auto match = listening.match(log()); match.hasMatch())
            return "http://" + match.captured(1);
        m_process.waitForFinished(10);
    }
    return {};
}

std::pair<int, QString> ServerProgram::terminate()
{
    m_process.terminate();
    m_process.waitForFinished(10000);
    return {m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1, log()};
}

QString ServerProgram::log() const
{
    QFile file(m_folder.filePath("log"));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}
