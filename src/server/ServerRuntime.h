#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

class LinkService;
namespace httplib {
class Server;
}

// The HTTP side of tavelin-server: the service's routes on a pool of threads, short texts for
// the errors the HTTP library answers by itself, and one log line per request.
class ServerRuntime {
public:
    using LogLine = std::function<void(const std::string&)>;

    ServerRuntime(std::size_t threads, std::size_t maxBytes, LogLine log);
    ~ServerRuntime();

    // The port bound (a free one for port 0), or none.
    std::optional<int> bind(const std::string& host, int port);
    // Serves the service's routes until stop(); false when the server could not run.
    bool run(LinkService& service);
    void stop();
    // Whether run() has started accepting; stop() before that has no effect.
    bool running() const;

private:
    std::unique_ptr<httplib::Server> m_server;
    int m_listeningSocket = -1;
};
