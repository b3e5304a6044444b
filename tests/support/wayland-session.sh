#!/usr/bin/env bash
# A private headless Wayland session for the end-to-end tests, all inside one dbus-run-session:
# sway (headless backend, pixman renderer: no GPU needed) with swaybar as the tray host,
# PipeWire (the wlr portal backend exits without it), xdg-desktop-portal with its wlr backend
# (Screenshot) and its gtk backend (Access: portal 1.16 exports Screenshot only when some
# backend provides Access), and wayvnc on a UNIX socket, whose virtual pointer and keyboard are
# the seat's only input devices: without them clients get no pointer and no keyboard at all.
#
#   wayland-session.sh start DIR      bring a session up in DIR (DIR/extra.conf, if present, is
#                                     added to sway's configuration); DIR/env holds its variables
#   wayland-session.sh run DIR CMD…   run CMD inside the session, as its user
#   wayland-session.sh stop DIR       end everything the session started
#
# sway refuses to run as root: as root the session belongs to the system user "tavelin-bed",
# created when missing, and DIR is handed to that user.
set -euo pipefail

bed_user=tavelin-bed
op=${1:-}
dir=${2:-}
[ -n "$op" ] && [ -n "$dir" ] || { sed -n '2,15p' "$0"; exit 2; }
dir=$(cd "$dir" && pwd)

# The programs of a sanitizer build keep their sanitizers' settings inside the session.
kept=()
for name in ASAN_OPTIONS LSAN_OPTIONS UBSAN_OPTIONS; do
  [ -n "${!name:-}" ] && kept+=("$name=${!name}")
done

as_user() {
  if [ "$(id -u)" -eq 0 ]; then
    exec setpriv --reuid="$bed_user" --regid="$bed_user" --init-groups \
      env -i HOME="$dir/home" USER="$bed_user" PATH=/usr/local/bin:/usr/bin:/bin LANG=C.UTF-8 "${kept[@]}" "$@"
  fi
  exec env -i HOME="$dir/home" USER="$(id -un)" PATH=/usr/local/bin:/usr/bin:/bin LANG=C.UTF-8 "${kept[@]}" "$@"
}

start() {
  if [ "$(id -u)" -eq 0 ] && ! id "$bed_user" >/dev/null 2>&1; then
    # Sessions may start side by side: another one may have just made the user.
    useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin "$bed_user" \
      || id "$bed_user" >/dev/null
  fi
  mkdir -p "$dir/home" "$dir/runtime"
  chmod 700 "$dir/runtime"
  touch "$dir/extra.conf"
  cat > "$dir/sway.conf" <<CONF
output HEADLESS-1 resolution ${SESSION_SIZE:-1280x720} position 0 0 bg #336699 solid_color
xwayland disable
default_border normal
focus_follows_mouse no
# The headless output draws the pointer into its pictures; a resting pointer is hidden, so
# that pictures taken at different times compare equal.
seat * hide_cursor 200
bar {
  mode dock
  position top
  tray_output *
}
include $dir/extra.conf
CONF
  cat > "$dir/inner.sh" <<'INNER'
# Inside dbus-run-session as the session's user; lives as long as sway does.
set -u
dir=$1
export XDG_RUNTIME_DIR=$dir/runtime XDG_CURRENT_DESKTOP=sway XDG_SESSION_TYPE=wayland
export WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman WLR_HEADLESS_OUTPUTS=1
sway -c "$dir/sway.conf" > "$dir/sway.log" 2>&1 &
sway_pid=$!
wait_for() { for _ in $(seq 150); do eval "$1" && return 0; sleep 0.1; done; return 1; }
wait_for 'ls "$XDG_RUNTIME_DIR" | grep -qE "^wayland-[0-9]+$"' || { echo "sway did not start" >&2; exit 1; }
export WAYLAND_DISPLAY=$(ls "$XDG_RUNTIME_DIR" | grep -E '^wayland-[0-9]+$' | head -1)
export SWAYSOCK=$(ls "$XDG_RUNTIME_DIR"/sway-ipc.*.sock | head -1)
# Services started by D-Bus activation (the portals) must find the compositor.
dbus-update-activation-environment HOME WAYLAND_DISPLAY XDG_CURRENT_DESKTOP XDG_SESSION_TYPE XDG_RUNTIME_DIR
pipewire > "$dir/pipewire.log" 2>&1 &
helpers=$!
wait_for '[ -S "$XDG_RUNTIME_DIR/pipewire-0" ]'
wayvnc -u -o HEADLESS-1 "$dir/vnc.sock" > "$dir/wayvnc.log" 2>&1 &
helpers="$helpers $!"
wait_for '[ -S "$dir/vnc.sock" ]'
# Asking for the portal's interfaces starts it, and it starts its backends.
wait_for 'gdbus introspect --session --dest org.freedesktop.portal.Desktop --object-path /org/freedesktop/portal/desktop 2>/dev/null | grep -q org.freedesktop.portal.Screenshot'
wait_for 'gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus --method org.freedesktop.DBus.NameHasOwner org.kde.StatusNotifierWatcher 2>/dev/null | grep -q true'
cat > "$dir/env.tmp" <<ENV
export XDG_RUNTIME_DIR=$XDG_RUNTIME_DIR
export WAYLAND_DISPLAY=$WAYLAND_DISPLAY
export SWAYSOCK=$SWAYSOCK
export DBUS_SESSION_BUS_ADDRESS=$DBUS_SESSION_BUS_ADDRESS
export XDG_CURRENT_DESKTOP=sway XDG_SESSION_TYPE=wayland QT_QPA_PLATFORM=wayland
ENV
mv "$dir/env.tmp" "$dir/env"
wait "$sway_pid"
kill $helpers 2>/dev/null
wait
INNER
  [ "$(id -u)" -eq 0 ] && chown -R "$bed_user": "$dir"
  ( as_user setsid dbus-run-session -- bash "$dir/inner.sh" "$dir" > "$dir/session.log" 2>&1 < /dev/null ) &
  echo $! > "$dir/session.pid"
  for _ in $(seq 300); do
    [ -f "$dir/env" ] && exit 0
    kill -0 "$(cat "$dir/session.pid")" 2>/dev/null || break
    sleep 0.1
  done
  echo "the Wayland session did not come up; its logs:" >&2
  tail -n 20 "$dir"/*.log >&2 || true
  exit 1
}

stop() {
  if [ -f "$dir/env" ]; then
    ( as_user bash -c '. "$0/env"; swaymsg exit' "$dir" ) >/dev/null 2>&1 || true
  fi
  if [ -f "$dir/session.pid" ]; then
    pid=$(cat "$dir/session.pid")
    for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill "$pid" 2>/dev/null || true
  fi
  rm -f "$dir/env" "$dir/session.pid"
}

case "$op" in
  start) start ;;
  stop) stop ;;
  run) shift 2; as_user bash -c '. "$0/env"; exec "$@"' "$dir" "$@" ;;
  *) sed -n '2,15p' "$0"; exit 2 ;;
esac
