#include "redact/reader/TextModelFile.h"

#include "redact/ProgramFile.h"

#include <QFileInfo>

namespace TextModelFile {

QString path()
{
    // Set means chosen: a set name that does not exist gives no model, as tests expect.
    if (qEnvironmentVariableIsSet("TAVELIN_TEXT_MODEL")) {
        const QString chosen = qEnvironmentVariable("TAVELIN_TEXT_MODEL");
        return QFileInfo(chosen).isFile() ? chosen : QString();
    }
    return ProgramFile::find(QStringLiteral(TAVELIN_INSTALLED_TEXT_MODEL), QStringLiteral(TAVELIN_BUILD_TEXT_MODEL));
}

}
