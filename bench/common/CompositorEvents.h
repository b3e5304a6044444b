/*
 * Subscribes to sway's window and binding events over a non-blocking socket when constructed, then
 * turns the byte stream into summaries on request. Each look drains the socket into a buffer kept
 * between calls and decodes the complete messages at its front. A caller can check that
 * subscribing worked, then poll the descriptor and ask for news.
 */
#pragma once

#include <QByteArray>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

// The compositor's (sway's) events, from its IPC socket: the moment it runs a key's binding, and
// the windows it maps, by app id.
class CompositorEvents {
public:
    explicit CompositorEvents(const QString& socketPath)
        : m_fd(socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0))
    {
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        const QByteArray path = QFile::encodeName(socketPath);
        // The copy stops one byte short of the array, so the zeroed last byte still ends the path.
        std::strncpy(address.sun_path, path.constData(), sizeof address.sun_path - 1);
        // Connecting to a local socket does not wait, even when non-blocking.
        m_isListening = ::connect(m_fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0
            && send(subscribe, "[\"window\", \"binding\"]");
    }
    ~CompositorEvents() { close(m_fd); }
    CompositorEvents(const CompositorEvents&) = delete;
    CompositorEvents& operator=(const CompositorEvents&) = delete;

    bool isListening() const { return m_isListening; }
    int fd() const { return m_fd; }

    struct News {
        bool bindingRun = false;
        QStringList mapped;
    };
    // What happened since the last look; never waits.
    News news()
    {
        char chunk[65536];
        // Ends on 0 (peer closed) as well as on -1 (nothing left to read), so a lost connection
        // looks like no news.
        for (ssize_t length; (length = read(m_fd, chunk, sizeof chunk)) > 0;)
            m_pending.append(chunk, length);
        News news;
        while (m_pending.size() >= headerSize) {
            quint32 length = 0;
            quint32 type = 0;
            std::memcpy(&length, m_pending.constData() + magic.size(), sizeof length);
            std::memcpy(&type, m_pending.constData() + magic.size() + sizeof length, sizeof type);
            // A message may arrive in pieces: with a length of 100, fewer than 114 pending bytes
            // stay buffered for the next call.
            if (m_pending.size() < headerSize + qsizetype(length))
                break;
            const QJsonObject event = QJsonDocument::fromJson(m_pending.mid(headerSize, length)).object();
            m_pending.remove(0, headerSize + length);
            // The reply to the subscription has type 2, so it matches neither event and is dropped
            // here.
            news.bindingRun = news.bindingRun || type == bindingEvent;
            if (type == windowEvent && event.value("change") == "new")
                news.mapped << event.value("container").toObject().value("app_id").toString();
        }
        return news;
    }

private:
    static constexpr quint32 subscribe = 2;
    static constexpr quint32 windowEvent = 0x80000003;
    static constexpr quint32 bindingEvent = 0x80000005;
    static inline const QByteArray magic = "i3-ipc";
    static constexpr qsizetype headerSize = 6 + 2 * sizeof(quint32);

    bool send(quint32 type, const QByteArray& payload)
    {
        const quint32 length = quint32(payload.size());
        QByteArray message = magic;
        message.append(reinterpret_cast<const char*>(&length), sizeof length);
        message.append(reinterpret_cast<const char*>(&type), sizeof type);
        message.append(payload);
        // A partial write counts as failure; the subscription is 14 + 21 = 35 bytes.
        return ::write(m_fd, message.constData(), size_t(message.size())) == message.size();
    }

    int m_fd;
    bool m_isListening = false;
    QByteArray m_pending;
};
