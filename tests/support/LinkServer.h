#pragma once

#include <httplib.h>

#include <QString>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A real HTTP server on a free local port, run on its own thread, that records every request
// it receives and answers through a handler the test chooses.
class LinkServer {
public:
    struct Received {
        std::string method;
        std::string path;
        std::string contentType;
        std::string authorization;
        std::string body;
        httplib::Headers headers;
    };
    using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

    explicit LinkServer(Handler handler);
    ~LinkServer();

    QString address() const; // "http://127.0.0.1:<port>"
    int port() const { return m_port; }
    std::vector<Received> received() const;
    // Keeps a handler waiting until the server stops: a server that never answers.
    void hang();

private:
    httplib::Server m_server;
    int m_port = 0;
    std::thread m_thread;
    mutable std::mutex m_mutex;
    std::condition_variable m_stopping;
    bool m_stopped = false;
    std::vector<Received> m_received;
};
