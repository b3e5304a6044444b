#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace CommandLine {

// The batch-mode flags, in the order the entry checks them.
inline const QString renderTestFlag = QStringLiteral("--render-test");
inline const QString makeIconsetFlag = QStringLiteral("--make-iconset");
inline const QString snapshotSettingsFlag = QStringLiteral("--snapshot-settings");

// What the running program is asked to do; a later start hands them to the first one.
inline const QString openFlag = QStringLiteral("--open");
inline const QString settingsFlag = QStringLiteral("--settings");
inline const QString captureAreaFlag = QStringLiteral("--capture-area");
inline const QString captureFullFlag = QStringLiteral("--capture-full");

inline const QString helpFlag = QStringLiteral("--help");
inline const QString versionFlag = QStringLiteral("--version");

// The argument after the first occurrence of `flag`, taken whatever it looks like; none when
// the flag is absent or is the last argument.
std::optional<QString> flagValue(const QStringList& args, const QString& flag);

// Whether Qt has a display to talk to; without one the batch modes use the offscreen platform.
bool hasDisplay();

// `args` as another process can act on them: the file after "--open" made absolute, since the
// receiver runs in a folder of its own.
QStringList forHandOver(const QStringList& args);

// The text "--help" prints.
QString usage();

}
