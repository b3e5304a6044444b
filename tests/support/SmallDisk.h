#pragma once

#include <QString>
#include <QTemporaryDir>

// A real file system of 64 KB, mounted for the test's life: writes to it fill up and fail
// with "No space left on device" part-way, as on a full disk. Mounting needs root (CI runs as
// root); elsewhere isMounted() is false and skipReason() says why.
class SmallDisk {
public:
    SmallDisk();
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    static constexpr qint64 capacity = 64 * 1024;

    bool isMounted() const { return m_mounted; }
    QString skipReason() const { return m_skipReason; }
    QString path() const { return m_point.path(); }

private:
    QTemporaryDir m_point;
    bool m_mounted = false;
    QString m_skipReason;
};
