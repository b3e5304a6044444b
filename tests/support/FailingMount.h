#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// A mount of the failing-mount server (tests/support/failing_mount): "broken.png" whose reads
// fail with EIO, "hung.png" whose reads never return. Needs FUSE; `isMounted` says whether it
// could be had. Ending it fails every read still waiting, and unmounts.
class FailingMount {
public:
    FailingMount();
    ~FailingMount();

    bool isMounted() const { return m_mounted; }
    QString brokenFile() const { return m_point.filePath(QStringLiteral("broken.png")); }
    QString hungFile() const { return m_point.filePath(QStringLiteral("hung.png")); }

private:
    QTemporaryDir m_point;
    QProcess m_server;
    bool m_mounted = false;
};
