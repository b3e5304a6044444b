#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// Every flag of the command line, read in one place. Flags are matched as whole arguments,
// exactly; a flag that takes a value takes the next argument, whatever it looks like, and counts
// as absent when it is the last one.
namespace CommandLine {

struct Arguments {
    // Batch modes, checked in this order: each draws or writes, then the process exits.
    std::optional<QString> renderTestOutput;   // "--render-test FILE.png"
    std::optional<QString> iconsetFolder;      // "--make-iconset DIR"
    std::optional<QString> settingsSnapshots;  // "--snapshot-settings DIR"
    // What the tray program does once it has started.
    std::optional<QString> openPath;           // "--open FILE", made absolute against the working folder
    bool showSettings = false;                 // "--settings"
};

// `args` as the process received them, the program's path first.
Arguments parse(const QStringList& args);

// Whether Qt has a display to talk to; without one the batch modes use the offscreen platform.
bool hasDisplay();

}
