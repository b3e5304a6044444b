#pragma once

#include <QByteArray>
#include <QString>
#include <QTcpServer>

// A local TCP peer for answers no HTTP server library would give: it reads what arrives,
// writes `answer` (possibly nothing, possibly no HTTP at all) and hangs up. It runs on the
// thread's event loop.
class RawPeer {
public:
    explicit RawPeer(QByteArray answer);

    QString address() const; // "http://127.0.0.1:<port>"

private:
    QTcpServer m_server;
    QByteArray m_answer;
};
