#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

class LinkService;

// Runs the service's sweep at start and then every `interval` on a thread of its own, until
// it is destroyed; each sweep that removes something or fails leaves a log line.
class RetentionSweeper {
public:
    RetentionSweeper(LinkService& service, std::chrono::seconds interval,
                     std::function<void(const std::string&)> log);
    ~RetentionSweeper();

private:
    void loop();

    LinkService& m_service;
    std::chrono::seconds m_interval;
    std::function<void(const std::string&)> m_log;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stopping = false;
    std::thread m_thread;
};
