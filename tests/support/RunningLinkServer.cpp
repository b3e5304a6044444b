/*
 * Runs the link service inside the test process: it binds a port, builds the service around the
 * resulting address, then serves on a thread until destruction.
 */
#include "RunningLinkServer.h"

#include <stdexcept>

RunningLinkServer::RunningLinkServer(ImageStore& store, Setup setup)
    : m_runtime(setup.threads, setup.maxBytes, {})
{
    // Port 0 lets the system pick a free one; it must be known before address() goes into the
    // options.
    const auto port = m_runtime.bind("127.0.0.1", 0);
    if (!port)
        throw std::runtime_error("no free port");
    m_port = *port;
    m_service = std::make_unique<LinkService>(
        store, LinkService::Options{{setup.key}, address().toStdString(), setup.retention, setup.maxBytes, setup.limits,
                                    [this] {
                                        // Read afresh at each call, so advance() takes effect on a
                                        // running server.
                                        return std::chrono::system_clock::now()
                                            + std::chrono::seconds(m_offset.load());
                                    }});
    m_thread = std::thread([this] { m_runtime.run(*m_service); });
    while (!m_runtime.running())
        std::this_thread::yield();
}

RunningLinkServer::~RunningLinkServer()
{
    m_runtime.stop();
    // The thread uses m_runtime and m_service, so it must end before they are destroyed.
    m_thread.join();
}

QString RunningLinkServer::address() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_port);
}
