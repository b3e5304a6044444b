#include "LinkServer.h"

LinkServer::LinkServer(Handler handler)
{
    m_server.Post(".*", [this, handler](const httplib::Request& request, httplib::Response& response) {
        {
            std::lock_guard lock(m_mutex);
            m_received.push_back({request.method, request.path,
                                  request.get_header_value("Content-Type"),
                                  request.get_header_value("Authorization"), request.body, request.headers});
        }
        handler(request, response);
    });
    // A kept-alive connection would hold the server's shutdown for its whole idle time-out.
    m_server.set_keep_alive_max_count(1);
    m_port = m_server.bind_to_any_port("127.0.0.1");
    m_thread = std::thread([this] { m_server.listen_after_bind(); });
    // stop() is a no-op until the accept loop runs, so wait for it.
    while (!m_server.is_running())
        std::this_thread::yield();
}

LinkServer::~LinkServer()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopped = true;
    }
    m_stopping.notify_all();
    m_server.stop();
    m_thread.join();
}

QString LinkServer::address() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_port);
}

std::vector<LinkServer::Received> LinkServer::received() const
{
    std::lock_guard lock(m_mutex);
    return m_received;
}

void LinkServer::hang()
{
    std::unique_lock lock(m_mutex);
    m_stopping.wait(lock, [this] { return m_stopped; });
}
