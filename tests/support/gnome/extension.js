// The tests' probe inside gnome-shell: org.tavelin.tests.Probe on the session bus lists the
// shell's windows (title, app id, frame, focus) and closes them, lists its notifications, and
// says whether a modal dialog of the shell's own is up (the screenshot permission's), which no
// client may ask the shell for without turning on the shell's unsafe mode.
const { Gio } = imports.gi;
const Main = imports.ui.main;

const IFACE = `<node><interface name="org.tavelin.tests.Probe">
  <method name="Windows"><arg type="s" direction="out" name="json"/></method>
  <method name="IsModal"><arg type="b" direction="out" name="modal"/></method>
  <method name="Notifications"><arg type="s" direction="out" name="json"/></method>
  <method name="Close"><arg type="s" direction="in" name="title"/></method>
</interface></node>`;

class Probe {
    IsModal() {
        return Main.modalCount > 0;
    }
    Notifications() {
        const all = [];
        for (const source of Main.messageTray.getSources())
            for (const notification of source.notifications)
                all.push({title: notification.title, body: notification.bannerBodyText || ''});
        return JSON.stringify(all);
    }
    // Asks every window with `title` to close, as its close button would.
    Close(title) {
        for (const actor of global.get_window_actors())
            if (actor.meta_window.get_title() === title)
                actor.meta_window.delete(global.get_current_time());
    }
    Windows() {
        return JSON.stringify(global.get_window_actors().map(actor => {
            const w = actor.meta_window;
            const f = w.get_frame_rect();
            return {
                title: w.get_title(), app_id: w.get_gtk_application_id() || w.get_wm_class() || '',
                frame: [f.x, f.y, f.width, f.height], focus: w.has_focus(), visible: actor.visible,
            };
        }));
    }
}

class Extension {
    enable() {
        // The desktop as a user sees it once logged in and working, not the overview the shell
        // opens at the start.
        if (Main.layoutManager._startingUp)
            this._startup = Main.layoutManager.connect('startup-complete', () => Main.overview.hide());
        else
            Main.overview.hide();
        this._impl = Gio.DBusExportedObject.wrapJSObject(IFACE, new Probe());
        this._impl.export(Gio.DBus.session, '/org/tavelin/tests/Probe');
        this._owner = Gio.bus_own_name_on_connection(Gio.DBus.session, 'org.tavelin.tests.Probe',
            Gio.BusNameOwnerFlags.NONE, null, null);
    }
    disable() {
        if (this._startup)
            Main.layoutManager.disconnect(this._startup);
        this._impl.unexport();
        Gio.bus_unown_name(this._owner);
    }
}

function init() {
    return new Extension();
}
