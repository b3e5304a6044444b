#pragma once

#include "server/LinkService.h"
#include "server/ServerRuntime.h"

#include <QString>
#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

// tavelin-server's service on its own thread in this process, on a free local port, with a
// clock the test moves.
class RunningLinkServer {
public:
    struct Setup {
        std::string key = "good-key";
        std::chrono::hours retention{24 * 7};
        std::size_t maxBytes = 8u << 20;
        PngCheck::Limits limits{};
        std::size_t threads = 8;
    };

    RunningLinkServer(ImageStore& store, Setup setup);
    ~RunningLinkServer();

    QString address() const;
    LinkService& service() { return *m_service; }
    // Moves the server's clock on by `step`.
    void advance(std::chrono::seconds step) { m_offset += step.count(); }

private:
    std::atomic<long long> m_offset{0};
    ServerRuntime m_runtime;
    int m_port = 0;
    std::unique_ptr<LinkService> m_service;
    std::thread m_thread;
};
