#pragma once

#include <QString>
#include <utility>

// An open file's descriptor, closed when the handle goes: a file opened once and read through
// its descriptor cannot be swapped for another between a check and the read.
class FileHandle {
public:
    FileHandle() = default;
    explicit FileHandle(int fd) : m_fd(fd) {}
    ~FileHandle();
    FileHandle(FileHandle&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
    FileHandle& operator=(FileHandle&& other) noexcept;
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;

    // `path` opened for reading when it is a regular file of the user's own, not a link; an
    // invalid handle otherwise. Opening does not wait: a pipe's open would block.
    static FileHandle openOwnRegularFile(const QString& path);

    bool isValid() const { return m_fd >= 0; }
    int fd() const { return m_fd; }

private:
    int m_fd = -1;
};
