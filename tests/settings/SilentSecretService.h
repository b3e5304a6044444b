#pragma once

#include <thread>

typedef struct _GDBusConnection GDBusConnection;
typedef struct _GMainLoop GMainLoop;

// Takes the Secret Service name on the current session bus and accepts every call without ever
// answering: a keyring that hangs.
class SilentSecretService {
public:
    SilentSecretService();
    ~SilentSecretService();
    bool isRunning() const { return m_owned; }

private:
    GDBusConnection* m_connection = nullptr;
    GMainLoop* m_loop = nullptr;
    std::thread m_thread;
    bool m_owned = false;
};
