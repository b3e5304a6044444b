#pragma once

#include <QStringList>

#include <sys/types.h>

// The GL drivers (Mesa's DRI drivers and its EGL and GLX vendor libraries) and Qt's GL
// integration plugins that process `pid` has mapped, by file path.
QStringList graphicsDriversMappedBy(pid_t pid);
