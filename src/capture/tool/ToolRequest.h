#pragma once

#include "CaptureBackend.h"

#include <QString>
#include <QStringList>
#include <optional>

// The tool's command line: flags first (-i interactive, -m main display, -x silent, which
// this tool always is; letters may be combined as in -ix), the output path last.
struct ToolRequest {
    CaptureMode mode = CaptureMode::mainDisplay;
    QString path;

    // None for an unknown flag or a missing path. `arguments` excludes the program name.
    static std::optional<ToolRequest> parse(const QStringList& arguments);
};
