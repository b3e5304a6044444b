/*
 * Alternates sweeps with interruptible waits on one thread, with the mutex guarding only the stop
 * flag.
 */
#include "server/RetentionSweeper.h"

#include "server/LinkService.h"

RetentionSweeper::RetentionSweeper(LinkService& service, std::chrono::seconds interval,
                                   std::function<void(const std::string&)> log)
    : m_service(service)
    , m_interval(interval)
    , m_log(std::move(log))
    , m_thread([this] { loop(); })
{
}

RetentionSweeper::~RetentionSweeper()
{
    {
        // Set under the mutex, so the loop cannot miss the wake-up between testing the flag and
        // starting to wait.
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

void RetentionSweeper::loop()
{
    std::unique_lock lock(m_mutex);
    while (!m_stopping) {
        // The sweep and the log run unlocked; the destructor can set the flag meanwhile, but its
        // join waits for them to finish.
        lock.unlock();
        const ImageStore::Sweep sweep = m_service.sweep();
        if (sweep.failed)
            m_log("sweep: the store could not be swept completely; expired images removed: " + std::to_string(sweep.removed));
        else if (sweep.removed > 0)
            m_log("sweep: expired images removed: " + std::to_string(sweep.removed));
        lock.lock();
        m_wake.wait_for(lock, m_interval, [this] { return m_stopping; });
    }
}
