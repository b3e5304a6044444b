#include "server/ServerRuntime.h"

#include "server/LinkService.h"
#include "server/RequestLog.h"

#include <httplib.h>
#include <sys/socket.h>

ServerRuntime::ServerRuntime(std::size_t threads, std::size_t maxBytes, LogLine log)
    : m_server(std::make_unique<httplib::Server>())
{
    m_server->new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
    // An upload past the limit is still read to its end (and dropped) so that the client gets
    // its 413; a body beyond twice the limit ends the connection instead.
    m_server->set_payload_max_length(2 * maxBytes);
    // The headers and a short body go out as separate writes; without this the second one waits
    // for the peer's delayed acknowledgement (40 ms on Linux).
    m_server->set_tcp_nodelay(true);
    // Replaces the library's default options (address reuse, and port reuse, which would let
    // a second server take the same port unnoticed); keeps the socket to widen its backlog.
    m_server->set_socket_options([this](int socket) {
        const int on = 1;
        ::setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        m_listeningSocket = socket;
    });
    m_server->set_read_timeout(std::chrono::seconds(30));
    // An idle kept-alive connection holds one of the threads, and holds a stop until it ends;
    // the upload client sends its image right after the probe, well within this.
    m_server->set_keep_alive_timeout(1);
    m_server->set_write_timeout(std::chrono::seconds(30));
    // Only the answers the library makes itself come here without a body.
    const httplib::Server::HandlerWithResponse errorText = [](const httplib::Request&, httplib::Response& response) {
        if (!response.body.empty())
            return httplib::Server::HandlerResponse::Unhandled;
        response.set_content(response.status == 404   ? "no such image\n"
                                 : response.status == 413 ? "the image is too large\n"
                                                          : "bad request\n",
                             "text/plain; charset=utf-8");
        return httplib::Server::HandlerResponse::Handled;
    };
    m_server->set_error_handler(errorText);
    if (log)
        m_server->set_logger([log](const httplib::Request& request, const httplib::Response& response) {
            log(RequestLog::line(request, response));
        });
}

ServerRuntime::~ServerRuntime() = default;

std::optional<int> ServerRuntime::bind(const std::string& host, int port)
{
    const int bound = port == 0 ? m_server->bind_to_any_port(host) : m_server->bind_to_port(host, port) ? port : -1;
    if (bound <= 0)
        return std::nullopt;
    // The library listens with a backlog of 5: clients that connect together beyond that have
    // their connection retried by TCP a second later.
    ::listen(m_listeningSocket, SOMAXCONN);
    return bound;
}

bool ServerRuntime::run(LinkService& service)
{
    service.route(*m_server);
    return m_server->listen_after_bind();
}

void ServerRuntime::stop()
{
    m_server->stop();
}

bool ServerRuntime::running() const
{
    return m_server->is_running();
}
