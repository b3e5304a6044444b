/*
 * Holds the Secret Service name on the session bus from a thread of its own, so that a client's
 * OpenSession call arrives but gets no reply. The constructor starts the thread and blocks until
 * it reports whether it got the name. The thread then serves the bus from a main loop, which the
 * destructor quits before joining. The loop pointer is set before that report, so the destructor
 * finds it filled in.
 */
#include <gio/gio.h>

#include "SilentSecretService.h"

#include <future>
#include <string>

namespace {

// GDBus passes on only the methods described here, so OpenSession is the call that reaches
// neverAnswer.
const char introspection[] = R"(<node>
  <interface name="org.freedesktop.Secret.Service">
    <method name="OpenSession">
      <arg name="algorithm" type="s" direction="in"/>
      <arg name="input" type="v" direction="in"/>
      <arg name="output" type="v" direction="out"/>
      <arg name="result" type="o" direction="out"/>
    </method>
  </interface>
</node>)";

// Keeps the invocation, so the caller waits for a reply that never comes.
void neverAnswer(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant*,
                 GDBusMethodInvocation* invocation, gpointer pending)
{
    g_ptr_array_add(static_cast<GPtrArray*>(pending), g_object_ref(invocation));
}

GVariant* noProperty(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GError**, gpointer)
{
    return nullptr;
}

}

SilentSecretService::SilentSecretService()
{
    // Without an address no thread is started: isRunning() stays false and the destructor returns
    // at its joinable check.
    const gchar* address = g_getenv("DBUS_SESSION_BUS_ADDRESS");
    if (!address)
        return;
    std::promise<bool> ready;
    std::future<bool> owned = ready.get_future();
    m_thread = std::thread([this, address = std::string(address), &ready] {
        GMainContext* context = g_main_context_new();
        // GDBus delivers calls in the context that is the thread's default at registration, so
        // this has to come before the object is registered.
        g_main_context_push_thread_default(context);
        // A connection of its own, not the process-wide shared one, so it can be closed at the end
        // without cutting off other users.
        m_connection = g_dbus_connection_new_for_address_sync(
            address.c_str(),
            GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT
                                 | G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, nullptr);
        GPtrArray* pending = g_ptr_array_new_with_free_func(g_object_unref);
        bool ok = false;
        if (m_connection) {
            GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(introspection, nullptr);
            static const GDBusInterfaceVTable vtable{neverAnswer, noProperty, nullptr, {}};
            // Registered before the name is requested, so a client that sees the name also finds
            // the object.
            g_dbus_connection_register_object(m_connection, "/org/freedesktop/secrets", node->interfaces[0],
                                              &vtable, pending, nullptr, nullptr);
            g_dbus_node_info_unref(node);
            GVariant* reply = g_dbus_connection_call_sync(
                m_connection, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                "RequestName", g_variant_new("(su)", "org.freedesktop.secrets", 4u /* do not queue */),
                G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
            if (reply) {
                guint32 result = 0;
                g_variant_get(reply, "(u)", &result);
                // If another process already owns the name the bus replies 3, and ok stays false.
                ok = result == 1; // primary owner
                g_variant_unref(reply);
            }
        }
        m_loop = g_main_loop_new(context, FALSE);
        ready.set_value(ok);
        g_main_loop_run(m_loop);
        g_ptr_array_unref(pending);
        if (m_connection) {
            g_dbus_connection_close_sync(m_connection, nullptr, nullptr);
            g_object_unref(m_connection);
        }
        g_main_loop_unref(m_loop);
        g_main_context_pop_thread_default(context);
        g_main_context_unref(context);
    });
    m_owned = owned.get();
}

SilentSecretService::~SilentSecretService()
{
    if (!m_thread.joinable())
        return;
    g_main_loop_quit(m_loop);
    m_thread.join();
}
