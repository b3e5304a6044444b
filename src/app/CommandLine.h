#pragma once

#include <QString>
#include <QtGlobal>
#include <QStringList>
#include <QUrl>
#include <optional>

// Every flag of the command line, read in one place. Flags are matched as whole arguments,
// exactly; a flag that takes a value takes the next argument, whatever it looks like, and counts
// as absent when it is the last one.
namespace CommandLine {

struct Arguments {
    // Answered at once, before anything else starts.
    bool showHelp = false;    // "--help"
    bool showVersion = false; // "--version"
    // Batch modes, checked in this order: each draws or writes, then the process exits.
    std::optional<QString> renderTestOutput;   // "--render-test FILE.png"
    std::optional<QString> iconsetFolder;      // "--make-iconset DIR"
    std::optional<QString> settingsSnapshots;  // "--snapshot-settings DIR"
    // What the tray program does once it has started.
    std::optional<QUrl> openFile;              // "--open FILE", made absolute against the working folder
    bool showSettings = false;                 // "--settings"
    bool captureArea = false;                  // "--capture-area"
    bool captureFull = false;                  // "--capture-full"
};

// One argument as the system passed it. UTF-8 is taken as the text it is; anything else (a file
// name in another encoding) would not come out of a QString as the same bytes, so it becomes a
// file URL that keeps them percent-encoded, made absolute against the working folder.
QString argumentText(const QByteArray& raw);

// `args` as the process received them (each through `argumentText`), the program's path first.
// A value of "--open" that is a file URL is taken as such.
Arguments parse(const QStringList& args);

// What the tray program is asked to do, as a command line that `parse` reads back the same in
// another process (the file after "--open" as an absolute file URL): a later start hands it to
// the running program. Asked for nothing, it asks for the settings window.
QStringList trayRequests(const Arguments& args);

// The text "--help" prints.
QString usage();

// Whether the tray program has a display to show itself on: an X11 or Wayland display, or a
// Qt platform chosen explicitly (QT_QPA_PLATFORM). The batch modes never need one.
bool hasDisplay();

// Message handler for the start of the tray program: Qt's fatal message (it could not open
// the display) goes to standard error with the notes that led to it, and the process exits
// with status 1 instead of aborting. Everything else stays unsaid.
void reportPlatformFailure(QtMsgType type, const QMessageLogContext& context, const QString& message);

}
