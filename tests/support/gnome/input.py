"""The GNOME session's keyboard and pointer, through mutter's org.gnome.Mutter.RemoteDesktop.
  input.py SOCKET            serve: one RemoteDesktop session, with a ScreenCast stream of the
                             monitor (absolute pointer motion needs one), for the session's life
  input.py SOCKET key ctrl+shift+2 | drag X1 Y1 X2 Y2
X Y are stage coordinates; with whole-number scales mutter's layout, and so the stream's pixels,
are device pixels. A RemoteDesktop session lives as long as the connection that made it."""
import os, socket, sys, time

EVDEV = {"ctrl": 29, "shift": 42, "alt": 56, "super": 125, "return": 28, "escape": 1, "tab": 15, "space": 57}
for i, ch in enumerate("1234567890"):
    EVDEV[ch] = 2 + i
for row, start in (("qwertyuiop", 16), ("asdfghjkl", 30), ("zxcvbnm", 44)):
    for i, ch in enumerate(row):
        EVDEV[ch] = start + i
BTN_LEFT = 0x110


def serve(path):
    import dbus, dbus.mainloop.glib
    from gi.repository import GLib
    dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    config = bus.get_object("org.gnome.Mutter.DisplayConfig", "/org/gnome/Mutter/DisplayConfig")
    _, _, logical, _ = config.GetCurrentState(dbus_interface="org.gnome.Mutter.DisplayConfig")
    connector = str(logical[0][5][0][0])
    desktop = bus.get_object("org.gnome.Mutter.RemoteDesktop", "/org/gnome/Mutter/RemoteDesktop")
    session_object = bus.get_object("org.gnome.Mutter.RemoteDesktop",
                                    desktop.CreateSession(dbus_interface="org.gnome.Mutter.RemoteDesktop"))
    session = dbus.Interface(session_object, "org.gnome.Mutter.RemoteDesktop.Session")
    session_id = session_object.Get("org.gnome.Mutter.RemoteDesktop.Session", "SessionId",
                                    dbus_interface="org.freedesktop.DBus.Properties")
    cast = bus.get_object("org.gnome.Mutter.ScreenCast", "/org/gnome/Mutter/ScreenCast")
    cast_session = dbus.Interface(
        bus.get_object("org.gnome.Mutter.ScreenCast",
                       cast.CreateSession({"remote-desktop-session-id": session_id},
                                          dbus_interface="org.gnome.Mutter.ScreenCast")),
        "org.gnome.Mutter.ScreenCast.Session")
    stream = cast_session.RecordMonitor(connector, {"cursor-mode": dbus.UInt32(1)})
    session.Start()
    time.sleep(0.5)

    def move(x, y):
        session.NotifyPointerMotionAbsolute(stream, float(x), float(y))
        time.sleep(0.02)

    def button(down):
        session.NotifyPointerButton(dbus.Int32(BTN_LEFT), dbus.Boolean(down))
        time.sleep(0.03)

    def run(words):
        if words[0] == "key":
            names = words[1].lower().split("+")
            for name in names:
                session.NotifyKeyboardKeycode(dbus.UInt32(EVDEV[name]), True)
                time.sleep(0.02)
            for name in reversed(names):
                session.NotifyKeyboardKeycode(dbus.UInt32(EVDEV[name]), False)
                time.sleep(0.02)
        elif words[0] == "drag":
            x1, y1, x2, y2 = map(float, words[1:5])
            move(x1, y1)
            button(True)
            for i in range(1, 21):
                move(x1 + (x2 - x1) * i / 20, y1 + (y2 - y1) * i / 20)
            time.sleep(0.05)
            button(False)
        else:
            return "unknown command"
        return "ok"

    if os.path.exists(path):
        os.unlink(path)
    server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    server.bind(path)
    server.listen(4)

    def answer(_fd, _condition):
        connection, _ = server.accept()
        data = b""
        while not data.endswith(b"\n"):
            part = connection.recv(4096)
            if not part:
                break
            data += part
        try:
            reply = run(data.decode().split())
        except Exception as error:
            reply = "error: %s" % error
        connection.sendall(reply.encode() + b"\n")
        connection.close()
        return True

    GLib.io_add_watch(server.fileno(), GLib.IO_IN, answer)
    print("ready", flush=True)
    GLib.MainLoop().run()


def send(path, words):
    client = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    client.connect(path)
    client.sendall((" ".join(words) + "\n").encode())
    reply = b""
    while True:
        part = client.recv(4096)
        if not part:
            break
        reply += part
    return 0 if reply.strip() == b"ok" else 1


if __name__ == "__main__":
    sys.exit(serve(sys.argv[1]) if len(sys.argv) == 2 else send(sys.argv[1], sys.argv[2:]))
