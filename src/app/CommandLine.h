#pragma once

#include <QString>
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

// Whether Qt has a display to talk to; without one the batch modes use the offscreen platform.
bool hasDisplay();

}
