/*
 * Owns one descriptor, closed on destruction or when another is moved in; -1 means there is none
 * to close.
 */
#include "io/FileHandle.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

FileHandle::~FileHandle()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept
{
    if (this != &other) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = std::exchange(other.m_fd, -1);
    }
    return *this;
}

FileHandle FileHandle::openOwnRegularFile(const QString& path)
{
    // O_NONBLOCK keeps a FIFO without a writer from blocking the open; the check on the opened
    // descriptor then refuses it.
    FileHandle file(::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat info {};
    if (!file.isValid() || ::fstat(file.fd(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid())
        return FileHandle();
    return file;
}
