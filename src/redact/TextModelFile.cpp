#include "redact/TextModelFile.h"

#include <QDir>
#include <QFileInfo>

namespace TextModelFile {

namespace {

const char* const fileName = "text-detector.onnx";

// The running program's folder, known without an application object (the self-test has none).
QString programFolder()
{
    return QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget()).absolutePath();
}

}

QString path()
{
    // Set means chosen: a set name that does not exist gives no model, as tests expect.
    if (qEnvironmentVariableIsSet("TAVELIN_TEXT_MODEL")) {
        const QString chosen = qEnvironmentVariable("TAVELIN_TEXT_MODEL");
        return QFileInfo(chosen).isFile() ? chosen : QString();
    }
    const QStringList candidates = {
        QDir(programFolder()).filePath(QStringLiteral("../share/tavelin/") + QLatin1String(fileName)),
#ifdef TAVELIN_BUILD_TEXT_MODEL
        QStringLiteral(TAVELIN_BUILD_TEXT_MODEL),
#endif
    };
    for (const QString& candidate : candidates) {
        if (QFileInfo(candidate).isFile())
            return QDir::cleanPath(candidate);
    }
    return {};
}

}
