/*
 * Finds the network library and resolves its three functions on first use. Later calls get the
 * same table, even an empty one, so a failed load is not tried again.
 */
#include "redact/TextNetModule.h"

#include "redact/ProgramFile.h"

#include <QLibrary>

namespace TextNetModule {

QString path()
{
    return ProgramFile::find(QStringLiteral(TAVELIN_INSTALLED_TEXT_NET), QStringLiteral(TAVELIN_BUILD_TEXT_NET));
}

const Functions& functions()
{
    static const Functions loaded = [] {
        const QString file = path();
        if (file.isEmpty())
            return Functions{};
        // Kept loaded for the rest of the run: its nets live as long as the detector.
        QLibrary library(file);
        Functions found{reinterpret_cast<TextNetLoad>(library.resolve(TextNet::loadName)),
                        reinterpret_cast<TextNetRun>(library.resolve(TextNet::runName)),
                        reinterpret_cast<TextNetFree>(library.resolve(TextNet::freeName))};
        // One missing symbol empties the whole table, so a caller that finds load set can count on
        // run and free.
        return found.load && found.run && found.free ? found : Functions{};
    }();
    return loaded;
}

}
