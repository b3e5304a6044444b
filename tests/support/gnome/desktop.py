"""What the tests ask of the GNOME session, as its user:
  desktop.py shot FILE.png     the shell's own screenshot of the whole desktop
  desktop.py scale SCALE       every monitor at SCALE (one of the mode's supported scales)
  desktop.py windows           the shell's windows as JSON (the probe extension)
  desktop.py modal             exit 0 when a modal dialog of the shell is up
  desktop.py notifications     the shell's notifications as JSON
  desktop.py allow yes|no|ask  the stored answer to "may programs without a sandbox take screenshots?"
  desktop.py allow forget      no stored answer: the desktop asks
  desktop.py answer            prints the stored answer
  desktop.py bind KEYS COMMAND a custom shortcut, as Settings → Keyboard makes one: <Control><Shift>2 """
import subprocess
import sys
import dbus

bus = dbus.SessionBus()
command = sys.argv[1]
if command == "shot":
    # GNOME lets only a few bus names call it; GNOME's own screenshot tool's name passes.
    if bus.request_name("org.gnome.Screenshot", dbus.bus.NAME_FLAG_DO_NOT_QUEUE) not in (1, 4):
        sys.exit("cannot own org.gnome.Screenshot")
    shot = dbus.Interface(bus.get_object("org.gnome.Shell.Screenshot", "/org/gnome/Shell/Screenshot"),
                          "org.gnome.Shell.Screenshot")
    ok, _ = shot.Screenshot(False, False, sys.argv[2])
    sys.exit(0 if ok else 1)
elif command == "scale":
    config = dbus.Interface(bus.get_object("org.gnome.Mutter.DisplayConfig", "/org/gnome/Mutter/DisplayConfig"),
                            "org.gnome.Mutter.DisplayConfig")
    serial, monitors, _, _ = config.GetCurrentState()
    want, x, logical = float(sys.argv[2]), 0, []
    for i, monitor in enumerate(monitors):
        mode = next(m for m in monitor[1] if m[6].get("is-current"))
        scale = min((float(s) for s in mode[5]), key=lambda s: abs(s - want))
        logical.append((dbus.Int32(x), dbus.Int32(0), dbus.Double(scale), dbus.UInt32(0), dbus.Boolean(i == 0),
                        [(monitor[0][0], mode[0], dbus.Dictionary({}, signature="sv"))]))
        x += int(mode[1] / scale)
    config.ApplyMonitorsConfig(serial, dbus.UInt32(1), logical, dbus.Dictionary({}, signature="sv"))
elif command == "windows":
    probe = dbus.Interface(bus.get_object("org.tavelin.tests.Probe", "/org/tavelin/tests/Probe"), "org.tavelin.tests.Probe")
    print(probe.Windows())
elif command == "notifications":
    probe = dbus.Interface(bus.get_object("org.tavelin.tests.Probe", "/org/tavelin/tests/Probe"), "org.tavelin.tests.Probe")
    print(probe.Notifications())
elif command == "modal":
    probe = dbus.Interface(bus.get_object("org.tavelin.tests.Probe", "/org/tavelin/tests/Probe"), "org.tavelin.tests.Probe")
    sys.exit(0 if probe.IsModal() else 1)
elif command in ("allow", "answer"):
    store = dbus.Interface(bus.get_object("org.freedesktop.impl.portal.PermissionStore",
                                          "/org/freedesktop/impl/portal/PermissionStore"),
                           "org.freedesktop.impl.portal.PermissionStore")
    if command == "answer":
        try:
            print(" ".join(store.Lookup("screenshot", "screenshot")[0].get("", [])))
        except dbus.exceptions.DBusException:
            pass
    elif sys.argv[2] == "forget":
        try:
            store.DeletePermission("screenshot", "screenshot", "")
        except dbus.exceptions.DBusException:
            pass
    else:
        store.SetPermission("screenshot", True, "screenshot", "", [sys.argv[2]])
elif command == "bind":
    schema = "org.gnome.settings-daemon.plugins.media-keys"
    path = "/org/gnome/settings-daemon/plugins/media-keys/custom-keybindings/custom0/"
    for key, value in (("name", "Tavelin"), ("command", sys.argv[3]), ("binding", sys.argv[2])):
        subprocess.run(["gsettings", "set", schema + ".custom-keybinding:" + path, key, value], check=True)
    subprocess.run(["gsettings", "set", schema, "custom-keybindings", "['%s']" % path], check=True)
else:
    sys.exit(__doc__)
