/*
 * Drives a private desktop session from the test process: the constructor prepares a temporary
 * folder and starts the session through m_programs, and the other calls run programs inside it.
 * Requests to the shell go through desktop(), keys and pointer through input(), and both end in
 * run(). Answers come back as an exit code, as text or JSON on the output, or as a picture under
 * home(). A constructor that returns early leaves isRunning() false and the reason in failure(),
 * so ask that first.
 */
#include "GnomeSession.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

GnomeSession::GnomeSession(const QString& size)
{
    if (!m_dir.isValid()) {
        m_failure = QStringLiteral("no temporary folder");
        return;
    }
    // QTemporaryDir makes its folder for the owner alone. Mode 0755 lets the session's user enter
    // it and read what lies there.
    QFile::setPermissions(m_dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther
                                           | QFile::ExeOther | QFile::ReadGroup | QFile::ExeGroup);
    if (!SessionScript::copyPrograms(binDir())) {
        m_failure = QStringLiteral("cannot copy the programs into ") + binDir();
        return;
    }
    QProcessEnvironment variables;
    variables.insert("SESSION_SIZE", size);
    if (const std::optional<QString> failure = m_programs.startSession(variables, 120000)) {
        m_failure = *failure;
        return;
    }
    m_isRunning = true;
}

GnomeSession::~GnomeSession()
{
    // Runs after a failed start too, since the constructor returns early instead of throwing.
    m_programs.stopSession();
}

std::unique_ptr<QProcess> GnomeSession::start(const QString& program, const QStringList& arguments) const
{
    return m_programs.start(program, arguments);
}

GnomeSession::Run GnomeSession::run(const QString& program, const QStringList& arguments, int timeoutMs) const
{
    return m_programs.run(program, arguments, timeoutMs);
}

GnomeSession::Run GnomeSession::desktop(const QStringList& arguments) const
{
    return run("python3", QStringList {m_dir.filePath("desktop.py")} + arguments);
}

QImage GnomeSession::screen() const
{
    const QString path = home() + "/shell-shot.png";
    // With the old picture gone, a shot that writes nothing loads as a null image instead of
    // showing an earlier desktop.
    QFile::remove(path);
    if (desktop({"shot", path}).exitCode != 0)
        return {};
    // One fixed format, so that pixels compare alike whatever the PNG held.
    return QImage(path).convertToFormat(QImage::Format_RGB32);
}

bool GnomeSession::setScale(double scale) const
{
    return desktop({"scale", QString::number(scale)}).exitCode == 0;
}

bool GnomeSession::setScreenshotAnswer(const QString& answer) const
{
    return desktop({"allow", answer}).exitCode == 0;
}

QString GnomeSession::screenshotAnswer() const
{
    return QString::fromUtf8(desktop({"answer"}).output).trimmed();
}

bool GnomeSession::isModal() const
{
    return desktop({"modal"}).exitCode == 0;
}

bool GnomeSession::bind(const QString& keys, const QString& command) const
{
    return desktop({"bind", keys, command}).exitCode == 0;
}

bool GnomeSession::input(const QStringList& command) const
{
    return run("python3", QStringList {m_dir.filePath("input.py"), m_dir.filePath("input.sock")} + command).exitCode == 0;
}

bool GnomeSession::key(const QString& combination) const
{
    return input({"key", combination});
}

bool GnomeSession::drag(const QPoint& from, const QPoint& to) const
{
    return input({"drag", QString::number(from.x()), QString::number(from.y()), QString::number(to.x()),
                  QString::number(to.y())});
}

QList<GnomeSession::Window> GnomeSession::windows() const
{
    return windowsFromJson(desktop({"windows"}).output);
}

QList<std::pair<QString, QString>> GnomeSession::notifications() const
{
    QList<std::pair<QString, QString>> notifications;
    // Output that is no JSON array gives an empty list, so a failed call looks the same as no
    // notifications.
    for (const QJsonValue value : QJsonDocument::fromJson(desktop({"notifications"}).output).array())
        notifications.append({value.toObject().value("title").toString(), value.toObject().value("body").toString()});
    return notifications;
}

std::optional<GnomeSession::Window> GnomeSession::window(const QString& appId, const QString& title) const
{
    return findWindow(windows(), appId, title);
}
