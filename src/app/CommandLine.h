#pragma once

#include <QString>
#include <QtGlobal>
#include <QStringList>
#include <optional>

namespace CommandLine {

// The batch-mode flags, in the order the entry checks them.
inline const QString renderTestFlag = QStringLiteral("--render-test");
inline const QString makeIconsetFlag = QStringLiteral("--make-iconset");
inline const QString snapshotSettingsFlag = QStringLiteral("--snapshot-settings");

// The argument after the first occurrence of `flag`, taken whatever it looks like; none when
// the flag is absent or is the last argument.
std::optional<QString> flagValue(const QStringList& args, const QString& flag);

// Whether the tray program has a display to show itself on: an X11 or Wayland display, or a
// Qt platform chosen explicitly (QT_QPA_PLATFORM). The batch modes never need one.
bool hasDisplay();

// Message handler for the start of the tray program: Qt's fatal message (it could not open
// the display) goes to standard error with the notes that led to it, and the process exits
// with status 1 instead of aborting. Everything else stays unsaid.
void reportPlatformFailure(QtMsgType type, const QMessageLogContext& context, const QString& message);

}
