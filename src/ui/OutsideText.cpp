#include "ui/OutsideText.h"

namespace OutsideText {

QString readable(const QString& text)
{
    qsizetype end = std::min(text.size(), maxCharacters);
    qsizetype lines = 1;
    for (qsizetype at = 0; at < end; ++at) {
        if (text[at] == QLatin1Char('\n') && ++lines > maxLines) {
            end = at;
            break;
        }
    }
    if (end == text.size())
        return text;
    // A cut between the halves of a surrogate pair would leave half a character.
    if (end > 0 && text[end - 1].isHighSurrogate())
        --end;
    return text.left(end) + QChar(0x2026);
}

}
