/*
 * Loads the text-reading library and asks its entry function for the recognizer once, in a
 * static's initialisation; the result is kept even when null.
 */
#include "redact/TextReadingModule.h"

#include "redact/ProgramFile.h"
#include "redact/TextReadingEntry.h"

#include <QLibrary>

namespace TextReadingModule {

const TextRecognizer* recognizer()
{
    static const TextRecognizer* const loaded = []() -> const TextRecognizer* {
        const QString file = ProgramFile::find(QStringLiteral(TAVELIN_INSTALLED_TEXT_READING),
                                               QStringLiteral(TAVELIN_BUILD_TEXT_READING));
        if (file.isEmpty())
            return nullptr;
        // Kept loaded for the rest of the run, as the recognizer it made.
        const auto entry = reinterpret_cast<TextReadingEntry::Function>(QLibrary::resolve(file, TextReadingEntry::name));
        // A missing symbol and an entry that returns null look the same to callers.
        return entry ? entry() : nullptr;
    }();
    return loaded;
}

}
