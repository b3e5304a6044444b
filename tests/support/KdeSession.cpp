/*
 * Runs a private KWin session for tests and talks to it in two ways. Keys, drags and screenshots
 * go through the input helper, which connects to the session's Wayland socket; the window list
 * comes from a script loaded into KWin, whose printed answer is read back from kwin.log. The
 * constructor copies the programs, starts the session and proves the input helper works before
 * isRunning() turns true; each earlier return leaves its reason in failure().
 */
#include "KdeSession.h"

#include <QFile>
#include <QProcessEnvironment>

namespace {

// Prints KWin's windows as JSON into KWin's own output, after a mark of its own.
const char* const windowsScript = R"(var list = workspace.clientList();
var out = [];
for (var i = 0; i < list.length; ++i) {
  var c = list[i], g = c.frameGeometry;
  out.push({title: c.caption, app_id: c.desktopFileName, frame: [g.x, g.y, g.width, g.height], focus: c.active,
            kind: c.dock ? "dock" : c.notification ? "notification" : ""});
}
print("@MARK@ " + JSON.stringify(out));
)";

}

KdeSession::KdeSession(int scale, Shell shell)
{
    if (!m_dir.isValid()) {
        m_failure = QStringLiteral("no temporary folder");
        return;
    }
    // QTemporaryDir makes its folder for the owner alone, while the programs in it run as the
    // session's user, who must be able to enter and read it.
    QFile::setPermissions(m_dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther
                                           | QFile::ExeOther | QFile::ReadGroup | QFile::ExeGroup);
    const QString inputHelper = binDir() + "/tavelin-kde-input";
    if (!SessionScript::copyPrograms(binDir()) || !QFile::copy(TAVELIN_BINARY_DIR "/tavelin-kde-input", inputHelper)
        || !QFile::setPermissions(inputHelper, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther)) {
        m_failure = QStringLiteral("cannot copy the programs into ") + binDir();
        return;
    }
    QProcessEnvironment variables;
    variables.insert("KDE_INPUT_PROGRAM", inputHelper);
    variables.insert("SESSION_SCALE", QString::number(scale));
    // For kwinAlone the variable stays unset.
    if (shell == Shell::plasma)
        variables.insert("SESSION_SHELL", "plasma");
    if (const std::optional<QString> failure = m_programs.startSession(variables, 120000)) {
        m_failure = *failure;
        return;
    }
    // A key nobody holds: KWin must grant the helper its fake input.
    if (!key("shift")) {
        m_failure = QStringLiteral("KWin did not grant its fake input");
        return;
    }
    m_isRunning = true;
}

KdeSession::~KdeSession()
{
    m_programs.stopSession();
}

bool KdeSession::input(const QStringList& command) const
{
    return run(binDir() + "/tavelin-kde-input", QStringList {m_dir.filePath("runtime/wayland-kde")} + command).exitCode == 0;
}

bool KdeSession::key(const QString& combination) const
{
    return input({"key", combination});
}

bool KdeSession::drag(const QPoint& from, const QPoint& to) const
{
    return input({"drag", QString::number(from.x()), QString::number(from.y()), QString::number(to.x()),
                  QString::number(to.y())});
}

QImage KdeSession::screen() const
{
    // The helper writes the picture to this file. Removing the last one first keeps an old desktop
    // from being taken for the new one.
    const QString path = home() + "/kwin-shot.png";
    QFile::remove(path);
    if (!input({"shot", path}))
        return {};
    return QImage(path).convertToFormat(QImage::Format_RGB32);
}

QList<KdeSession::Window> KdeSession::windows() const
{
    // A new number for each call gives the script a name of its own and the log a mark of its own,
    // so an earlier listing is never read as this one.
    const QString name = QStringLiteral("tavelin-windows-%1").arg(++m_scripts);
    const QString path = home() + "/" + name + ".js";
    QFile file(path);
    // The space ends the number: without it, the mark of call 1 would also be found in
    // "tavelin-windows-10".
    const QByteArray mark = name.toUtf8() + ' ';
    if (!file.open(QIODevice::WriteOnly) || file.write(QByteArray(windowsScript).replace("@MARK@ ", mark)) < 0)
        return {};
    // Closing flushes the script to disk before KWin is told to load it.
    file.close();
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
    // The shell takes `path` as $0 and `name` as $1. loadScript prints the id under which the
    // script is then run; the short sleep leaves time for its output before it is unloaded by
    // name.
    run("sh", {"-c", "id=$(qdbus org.kde.KWin /Scripting org.kde.kwin.Scripting.loadScript \"$0\" \"$1\")"
                     " && qdbus org.kde.KWin /$id org.kde.kwin.Script.run > /dev/null; sleep 0.1;"
                     " qdbus org.kde.KWin /Scripting org.kde.kwin.Scripting.unloadScript \"$1\" > /dev/null",
               path, name});
    QFile log(m_dir.filePath("kwin.log"));
    if (!log.open(QIODevice::ReadOnly))
        return {};
    const QByteArray text = log.readAll();
    const qsizetype found = text.lastIndexOf(mark);
    if (found < 0)
        return {};
    // The JSON is what follows the mark up to the end of that line; later log lines are cut off.
    return windowsFromJson(text.mid(found + mark.size()).split('\n').constFirst());
}

std::optional<KdeSession::Window> KdeSession::window(const QString& appId, const QString& title) const
{
    return findWindow(windows(), appId, title);
}
