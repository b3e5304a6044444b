/*
 * Reads the arguments in one pass and gives up at the first one it does not recognise.
 */
#include "ToolRequest.h"

std::optional<ToolRequest> ToolRequest::parse(const QStringList& arguments)
{
    // A last argument that looks like a flag means the path is missing, so `-i` alone is refused.
    if (arguments.isEmpty() || arguments.last().isEmpty() || arguments.last().startsWith('-'))
        return std::nullopt;
    ToolRequest request;
    request.path = arguments.last();
    for (const QString& flags : arguments.first(arguments.size() - 1)) {
        if (flags.size() < 2 || !flags.startsWith('-'))
            return std::nullopt;
        for (const QChar flag : flags.mid(1)) {
            if (flag == 'i')
                request.mode = CaptureMode::interactive;
            else if (flag != 'm' && flag != 'x')
                return std::nullopt;
        }
    }
    return request;
}
