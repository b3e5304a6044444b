/*
 * Answers each local connection with one fixed byte string, triggered by the first bytes that
 * arrive.
 */
#include "RawPeer.h"

#include <QTcpSocket>

RawPeer::RawPeer(QByteArray answer)
    : m_answer(std::move(answer))
{
    QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
        QTcpSocket* socket = m_server.nextPendingConnection();
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
            socket->readAll();
            socket->write(m_answer);
            // The close waits until the buffered answer has been written, so it is not cut short.
            socket->disconnectFromHost();
        });
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    });
    m_server.listen(QHostAddress::LocalHost);
}

QString RawPeer::address() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort());
}
