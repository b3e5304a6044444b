// GLib's headers use "signals" as a name, so they come before any Qt header.
#include <libsecret/secret.h>

#include "settings/Keychain.h"

#include <QFileInfo>
#include <QStringDecoder>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace Keychain {
namespace {

// One budget for the whole lookup, shared by its calls, not a limit for each.
constexpr std::chrono::milliseconds timeLimit{2000};
constexpr char serviceBusName[] = "org.freedesktop.secrets";

template <typename T>
struct GObjectUnref {
    // unique_ptr skips its deleter for a null pointer, so a failed call that returned null needs
    // no check here.
    void operator()(T* object) const { g_object_unref(object); }
};
template <typename T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref<T>>;

// Cancels every pending call once the time limit has passed.
class Deadline {
public:
    explicit Deadline(GCancellable* cancellable)
        : m_thread([this, cancellable] {
            std::unique_lock lock(m_mutex);
            // wait_for returns the value of m_done, so a spurious wakeup neither cancels nor ends
            // the wait early.
            if (!m_finished.wait_for(lock, timeLimit, [this] { return m_done; }))
                g_cancellable_cancel(cancellable);
        })
    {
    }
    ~Deadline()
    {
        {
            // Setting the flag under the lock keeps the notification from falling between the
            // thread's check of m_done and its going to sleep, which would cost the full two
            // seconds.
            std::lock_guard lock(m_mutex);
            m_done = true;
        }
        m_finished.notify_one();
        // The thread uses this object's members and the cancellable, so it has to end before
        // either is destroyed.
        m_thread.join();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_finished;
    bool m_done = false;
    // Declared last because members are initialised in this order: the thread starts at once and
    // needs the mutex, the condition and the flag ready.
    std::thread m_thread;
};

// Connecting without an address would make GLib launch a bus of its own.
bool hasSessionBusAddress()
{
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return true;
    // Without the variable, the usual socket in the runtime directory counts as an address too.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return !runtime.isEmpty() && QFileInfo::exists(runtime + QStringLiteral("/bus"));
}

// Only a service that already runs is asked: calling an absent one would start it.
bool serviceIsRunning(GDBusConnection* bus, GCancellable* cancellable)
{
    // The -1 asks for GDBus's default timeout, but the cancellable ends the call sooner. Errors
    // are not collected; a null reply stands for them all.
    GVariant* reply = g_dbus_connection_call_sync(
        bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
        "NameHasOwner", g_variant_new("(s)", serviceBusName), G_VARIANT_TYPE("(b)"),
        G_DBUS_CALL_FLAGS_NONE, -1, cancellable, nullptr);
    if (!reply)
        return false;
    // The "b" format writes a gboolean, which is an int, so a C++ bool would be too small to
    // receive it.
    gboolean hasOwner = FALSE;
    g_variant_get(reply, "(b)", &hasOwner);
    g_variant_unref(reply);
    return hasOwner;
}

QString unlockedSecret(SecretItem* item)
{
    if (secret_item_get_locked(item))
        return {};
    SecretValue* value = secret_item_get_secret(item);
    if (!value)
        return {};
    gsize length = 0;
    // The length comes with the bytes, so the text is not cut at a zero byte.
    const gchar* bytes = secret_value_get(value, &length);
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder.decode(QByteArrayView(bytes, qsizetype(length)));
    // Bytes that are not valid UTF-8 drop the whole secret, rather than returning it with
    // replacement characters.
    if (decoder.hasError())
        text.clear();
    secret_value_unref(value);
    return text;
}

}

QString findPassword(const QString& service, const QString& account)
{
    if (!hasSessionBusAddress())
        return {};

    GObjectPtr<GCancellable> cancellable(g_cancellable_new());
    // Created after the cancellable and therefore destroyed before it, on early returns as well.
    const Deadline deadline(cancellable.get());

    GObjectPtr<GDBusConnection> bus(g_bus_get_sync(G_BUS_TYPE_SESSION, cancellable.get(), nullptr));
    if (!bus)
        return {};
    // The shared connection would otherwise end the whole program if the bus went away.
    g_dbus_connection_set_exit_on_close(bus.get(), FALSE);
    if (!serviceIsRunning(bus.get(), cancellable.get()))
        return {};

    GObjectPtr<SecretService> secretService(secret_service_open_sync(
        SECRET_TYPE_SERVICE, serviceBusName, SECRET_SERVICE_OPEN_SESSION, cancellable.get(), nullptr));
    if (!secretService)
        return {};

    // The table below stores bare pointers and frees nothing, so these arrays must outlive the
    // search.
    const QByteArray serviceUtf8 = service.toUtf8();
    const QByteArray accountUtf8 = account.toUtf8();
    GHashTable* attributes = g_hash_table_new(g_str_hash, g_str_equal);
    g_hash_table_insert(attributes, const_cast<char*>("service"), const_cast<char*>(serviceUtf8.constData()));
    g_hash_table_insert(attributes, const_cast<char*>("account"), const_cast<char*>(accountUtf8.constData()));
    // No SECRET_SEARCH_UNLOCK: a locked item stays locked and no prompt appears.
    GList* items = secret_service_search_sync(secretService.get(), nullptr, attributes,
                                              SECRET_SEARCH_LOAD_SECRETS, cancellable.get(), nullptr);
    g_hash_table_unref(attributes);

    QString secret;
    // The list is null both when nothing matched and when the search failed. Only its first item
    // is read.
    if (items)
        secret = unlockedSecret(SECRET_ITEM(items->data));
    g_list_free_full(items, g_object_unref);
    return secret;
}

}
