/*
 * Mounts a size-limited tmpfs over a temporary folder and detaches it again, or records why it
 * could not.
 */
#include "support/SmallDisk.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <sys/mount.h>
#include <unistd.h>

SmallDisk::SmallDisk()
{
    if (::geteuid() != 0) {
        m_skipReason = QStringLiteral("mounting a 64 KB file system needs root; run the tests as root to cover a full disk");
        return;
    }
    const QByteArray options = "size=" + QByteArray::number(capacity) + ",mode=0777";
    if (::mount("tmpfs", QFile::encodeName(m_point.path()).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                options.constData()) != 0) {
        m_skipReason = QStringLiteral("cannot mount a small tmpfs here: ") + QString::fromLocal8Bit(std::strerror(errno));
        return;
    }
    m_mounted = true;
}

SmallDisk::~SmallDisk()
{
    // Detaching works even with files still open there, and comes before m_point's own destructor
    // removes the folder.
    if (m_mounted)
        ::umount2(QFile::encodeName(m_point.path()).constData(), MNT_DETACH);
}
