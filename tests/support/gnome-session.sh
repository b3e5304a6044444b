#!/usr/bin/env bash
# A private headless GNOME 43 Wayland session for the end-to-end tests, all inside one
# dbus-run-session: gnome-shell --headless with one virtual monitor (mutter starts Xwayland
# too), PipeWire, xdg-desktop-portal with the backends of a plain GNOME install only (gnome,
# gnome-shell, gtk), gsd-media-keys (custom keybindings) and, inside the shell, the test's probe
# extension (tests/support/gnome/extension.js) to list windows and their app ids; keyboard and
# pointer come from tests/support/gnome/input.py through mutter's RemoteDesktop.
#
#   gnome-session.sh start DIR      bring a session up in DIR; DIR/env holds its variables
#   gnome-session.sh run DIR CMD…   run CMD inside the session, as its user
#   gnome-session.sh stop DIR       end everything the session started
#   (the input: gnome-session.sh run DIR python3 DIR/input.py DIR/input.sock key ctrl+shift+2)
#
# Pitfalls: gnome-shell refuses root and takes /run/systemd/seats as a promise of logind on a
# system bus this container does not have (the session runs in a mount namespace where
# /run/systemd is empty, with a private system bus); xdg-desktop-portal 1.16 falls back to any
# installed backend for an interface (KDE's GlobalShortcuts on GNOME), hence the private list of
# backends; dconf-service must share the session's runtime folder to tell the shell of changes.
set -euo pipefail

bed_user=tavelin-gnome
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
op=${1:-}
dir=${2:-}
[ -n "$op" ] && [ -n "$dir" ] || { sed -n '2,19p' "$0"; exit 2; }
dir=$(cd "$dir" && pwd)

. "$here/session-common.sh"

start() {
  make_user
  mkdir -p "$dir/home/Pictures" "$dir/runtime" "$dir/portals"
  chmod 700 "$dir/runtime"
  for p in gnome gnome-shell gtk; do
    [ -f /usr/share/xdg-desktop-portal/portals/$p.portal ] && cp /usr/share/xdg-desktop-portal/portals/$p.portal "$dir/portals/"
  done
  local extension=$dir/home/.local/share/gnome-shell/extensions/probe@tavelin-tests
  mkdir -p "$extension"
  cp "$here/gnome/extension.js" "$extension/extension.js"
  printf '{"uuid": "probe@tavelin-tests", "name": "test probe", "description": "windows for the tests", "shell-version": ["43"]}\n' \
    > "$extension/metadata.json"
  cp "$here/gnome/desktop.py" "$here/gnome/input.py" "$dir/"
  cat > "$dir/system.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>system</type>
  <listen>unix:path=$dir/system_bus_socket</listen>
  <auth>EXTERNAL</auth>
  <policy context="default"><allow send_destination="*" eavesdrop="true"/><allow eavesdrop="true"/><allow own="*"/></policy>
</busconfig>
CONF
  cat > "$dir/inner.sh" <<'INNER'
# Inside dbus-run-session as the session's user; lives as long as gnome-shell does.
set -u
dir=$1
cd "$dir"
export XDG_RUNTIME_DIR=$dir/runtime XDG_CURRENT_DESKTOP=GNOME XDG_SESSION_DESKTOP=gnome XDG_SESSION_TYPE=wayland
export DESKTOP_SESSION=gnome XDG_MENU_PREFIX=gnome- DBUS_SYSTEM_BUS_ADDRESS=unix:path=$dir/system_bus_socket
export XDG_DESKTOP_PORTAL_DIR=$dir/portals
unset DISPLAY WAYLAND_DISPLAY
dbus-update-activation-environment XDG_RUNTIME_DIR HOME XDG_DESKTOP_PORTAL_DIR
wait_for() { for _ in $(seq "${2:-200}"); do eval "$1" && return 0; sleep 0.1; done; echo "timed out: $1" >&2; return 1; }
dbus-daemon --config-file="$dir/system.conf" --nofork > "$dir/system-bus.log" 2>&1 &
helpers=$!
wait_for '[ -S "$dir/system_bus_socket" ]'
gsettings set org.gnome.shell enabled-extensions "['probe@tavelin-tests']"
gsettings set org.gnome.desktop.session idle-delay 0
gsettings set org.gnome.desktop.screensaver lock-enabled false
pipewire > "$dir/pipewire.log" 2>&1 &
helpers="$helpers $!"
wait_for '[ -S "$XDG_RUNTIME_DIR/pipewire-0" ]'
gnome-shell --headless --wayland --virtual-monitor "${SESSION_SIZE:-1280x720}" > "$dir/shell.log" 2>&1 &
shell_pid=$!
wait_for '[ -S "$XDG_RUNTIME_DIR/wayland-0" ]' 300 || exit 1
export WAYLAND_DISPLAY=wayland-0
wait_for 'grep -q "Using public X11 display" "$dir/shell.log"' 300
export DISPLAY=$(sed -n 's/.*Using public X11 display \(:[0-9]*\),.*/\1/p' "$dir/shell.log" | head -1)
export XAUTHORITY=$(ls -t "$XDG_RUNTIME_DIR"/.mutter-Xwaylandauth.* | head -1)
wait_for 'gdbus introspect --session --dest org.tavelin.tests.Probe --object-path /org/tavelin/tests/Probe >/dev/null 2>&1' 600 || exit 1
# Services that D-Bus starts (the portals) must find the desktop.
dbus-update-activation-environment PATH HOME DISPLAY XAUTHORITY WAYLAND_DISPLAY XDG_CURRENT_DESKTOP XDG_SESSION_TYPE \
  XDG_SESSION_DESKTOP XDG_RUNTIME_DIR DBUS_SYSTEM_BUS_ADDRESS DESKTOP_SESSION XDG_MENU_PREFIX
/usr/libexec/gsd-media-keys > "$dir/gsd-media-keys.log" 2>&1 &
helpers="$helpers $!"
python3 "$dir/input.py" "$dir/input.sock" > "$dir/input.log" 2>&1 &
helpers="$helpers $!"
wait_for 'grep -q ready "$dir/input.log"' 100
# Asking for the portal's interfaces starts it, and it starts its backends.
wait_for 'gdbus introspect --session --dest org.freedesktop.portal.Desktop --object-path /org/freedesktop/portal/desktop 2>/dev/null | grep -q org.freedesktop.portal.Screenshot' 300
cat > "$dir/env.tmp" <<ENV
export XDG_RUNTIME_DIR=$XDG_RUNTIME_DIR
export WAYLAND_DISPLAY=$WAYLAND_DISPLAY
export DISPLAY=$DISPLAY
export XAUTHORITY=$XAUTHORITY
export DBUS_SESSION_BUS_ADDRESS=$DBUS_SESSION_BUS_ADDRESS
export DBUS_SYSTEM_BUS_ADDRESS=$DBUS_SYSTEM_BUS_ADDRESS
export XDG_CURRENT_DESKTOP=GNOME XDG_SESSION_DESKTOP=gnome XDG_SESSION_TYPE=wayland DESKTOP_SESSION=gnome
export SESSION_SHELL_PID=$shell_pid
ENV
mv "$dir/env.tmp" "$dir/env"
wait "$shell_pid"
kill $helpers 2>/dev/null
wait
INNER
  chown -R "$bed_user": "$dir"
  # The mount namespace: an empty /run/systemd, so that the shell does not wait for logind.
  setsid unshare --mount --propagation private -- sh -c '
      mount -t tmpfs -o size=64k,mode=755 tavelin-no-systemd /run/systemd &&
      exec setpriv --reuid="$0" --regid="$0" --init-groups env -i HOME="$1/home" USER="$0" LOGNAME="$0" \
        SHELL=/bin/bash PATH=/usr/local/bin:/usr/bin:/bin LANG=C.UTF-8 SESSION_SIZE="$2" \
        dbus-run-session -- bash "$1/inner.sh" "$1"' \
      "$bed_user" "$dir" "${SESSION_SIZE:-1280x720}" > "$dir/session.log" 2>&1 < /dev/null &
  echo $! > "$dir/session.pid"
  wait_for_session GNOME
}

case "$op" in
  start) start ;;
  stop) stop_session ;;
  run) shift 2; as_user bash -c '. "$0/env"; exec "$@"' "$dir" "$@" ;;
  *) sed -n '2,19p' "$0"; exit 2 ;;
esac
