#include "redact/ProgramFile.h"

#include <QDir>
#include <QFileInfo>

namespace ProgramFile {

namespace {

// The running program's folder, known without an application object (the self-test has none).
QString programFolder()
{
    return QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget()).absolutePath();
}

}

QString find(const QString& installed, const QString& buildTree)
{
    for (const QString& candidate : {QDir(programFolder()).filePath(installed), buildTree}) {
        if (!candidate.isEmpty() && QFileInfo(candidate).isFile())
            return QDir::cleanPath(candidate);
    }
    return {};
}

}
