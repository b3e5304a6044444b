#pragma once

#include "RoadMarks.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

#include <initializer_list>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>
#include <vector>

// Files appearing in, written to and leaving a folder, as they happen.
class FolderWatch {
public:
    struct Event {
        QByteArray name;
        uint32_t mask = 0;
    };

    FolderWatch()
        : m_fd(inotify_init1(IN_NONBLOCK))
    {
    }
    explicit FolderWatch(const QString& folder)
        : FolderWatch()
    {
        add(folder);
    }
    ~FolderWatch() { close(m_fd); }
    FolderWatch(const FolderWatch&) = delete;
    FolderWatch& operator=(const FolderWatch&) = delete;

    int fd() const { return m_fd; }

    // Watches one more folder; false when it cannot (it does not exist, say). A folder watched
    // already stays watched once.
    bool add(const QString& folder)
    {
        return inotify_add_watch(m_fd, QFile::encodeName(folder).constData(),
                                 IN_MOVED_TO | IN_CREATE | IN_CLOSE_WRITE | IN_DELETE) >= 0;
    }

    // What happened since last asked; never waits.
    QList<Event> news()
    {
        QList<Event> events;
        alignas(inotify_event) char buffer[4096];
        for (ssize_t length; (length = read(m_fd, buffer, sizeof buffer)) > 0;) {
            for (ssize_t at = 0; at < length;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                events.append({event->len ? QByteArray(event->name) : QByteArray(), event->mask});
                at += ssize_t(sizeof(inotify_event) + event->len);
            }
        }
        return events;
    }

private:
    int m_fd;
};

// Waits up to `ms` for any of `fds` to have something to read.
inline void waitForInput(std::initializer_list<int> fds, int ms)
{
    std::vector<pollfd> watches;
    for (const int fd : fds)
        watches.push_back({fd, POLLIN, 0});
    poll(watches.data(), nfds_t(watches.size()), ms);
}

// The hand-over file between the capture tool and the program, in the runtime folder: written
// when it appears (created, or renamed into place), decoded when the program removes it.
// With `name`, only that file counts (a folder shared with other programs may hold more).
inline void noteHandOverFile(const QList<FolderWatch::Event>& events, double now, Marks& marks,
                             const QByteArray& name = {})
{
    for (const FolderWatch::Event& event : events) {
        if (!name.isEmpty() ? event.name != name : !event.name.startsWith("tavelin-") || !event.name.endsWith(".png"))
            continue;
        if (event.mask & (IN_MOVED_TO | IN_CREATE))
            marks.see("file_written", now);
        if (event.mask & IN_DELETE)
            marks.see("file_decoded", now);
    }
}
