#!/usr/bin/env bash
# A private headless KDE Plasma 5.27 Wayland session for the end-to-end tests, all inside one
# dbus-run-session: kwin_wayland --virtual (with its own kglobalaccel and Xwayland), and the
# portal front end, which starts xdg-desktop-portal-kde (Screenshot, GlobalShortcuts). Input
# and KWin's own screenshots come from a helper (org_kde_kwin_fake_input, ScreenShot2), which
# KWin grants only to an executable whose .desktop file asks for them: KDE_INPUT_PROGRAM names
# it. SESSION_SCALE is the output's scale. SESSION_SHELL=plasma adds plasmashell (its panel at the
# bottom, its notifications), which the session then waits for.
#
#   kde-session.sh start DIR      bring a session up in DIR; DIR/env holds its variables
#   kde-session.sh run DIR CMD…   run CMD inside the session, as its user
#   kde-session.sh stop DIR       end everything the session started
#
# Pitfalls: Debian's kwin_wayland carries a file capability (cap_sys_resource) that this
# container's bounding set lacks, so it cannot be executed; a plain copy runs. KDE's screenshot
# portal fails without the user's Pictures folder, which a real login makes.
set -euo pipefail

bed_user=tavelin-kde
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
op=${1:-}
dir=${2:-}
[ -n "$op" ] && [ -n "$dir" ] || { sed -n '2,16p' "$0"; exit 2; }
dir=$(cd "$dir" && pwd)

. "$here/session-common.sh"

start() {
  make_user
  mkdir -p "$dir/home/.local/share/applications" "$dir/home/.config" "$dir/home/Pictures" "$dir/runtime" "$dir/bin"
  chmod 700 "$dir/runtime"
  cp /usr/bin/kwin_wayland "$dir/bin/kwin_wayland"
  printf '[Daemon]\nAutolock=false\nLockOnResume=false\nTimeout=0\n' > "$dir/home/.config/kscreenlockerrc"
  if [ -n "${KDE_INPUT_PROGRAM:-}" ]; then
    cat > "$dir/home/.local/share/applications/tavelin-tests-input.desktop" <<DESKTOP
[Desktop Entry]
Type=Application
Name=Tavelin tests' input
Exec=$KDE_INPUT_PROGRAM
NoDisplay=true
X-KDE-Wayland-Interfaces=org_kde_kwin_fake_input
X-KDE-DBUS-Restricted-Interfaces=org.kde.KWin.ScreenShot2
DESKTOP
  fi
  cat > "$dir/inner.sh" <<'INNER'
# Inside dbus-run-session as the session's user; lives as long as kwin_wayland does.
set -u
dir=$1
cd "$dir"
export XDG_RUNTIME_DIR=$dir/runtime XDG_SESSION_TYPE=wayland XDG_CURRENT_DESKTOP=KDE XDG_SESSION_DESKTOP=KDE \
       KDE_FULL_SESSION=true KDE_SESSION_VERSION=5 DESKTOP_SESSION=plasmawayland
unset DISPLAY WAYLAND_DISPLAY
w=${SESSION_SIZE%x*}; h=${SESSION_SIZE#*x}
exec "$dir/bin/kwin_wayland" --virtual --width "$w" --height "$h" --scale "${SESSION_SCALE:-1}" --socket wayland-kde \
  --no-lockscreen --xwayland \
  --exit-with-session "$dir/session.sh" > "$dir/kwin.log" 2>&1
INNER
  cat > "$dir/session.sh" <<'SESSION'
#!/bin/bash
# Started by KWin as its session, with KWin's environment (WAYLAND_DISPLAY, DISPLAY, …).
set -u
dir=$(dirname "$0")
dbus-update-activation-environment --all > "$dir/dbus-env.log" 2>&1
kbuildsycoca5 > "$dir/kbuildsycoca5.log" 2>&1
wait_for() { for _ in $(seq 300); do eval "$1" && return 0; sleep 0.1; done; echo "timed out: $1" >&2; return 1; }
wait_for 'gdbus introspect --session --dest org.freedesktop.portal.Desktop --object-path /org/freedesktop/portal/desktop 2>/dev/null | grep -q org.freedesktop.portal.GlobalShortcuts'
if [ "${SESSION_SHELL:-}" = plasma ]; then
  plasmashell --no-respawn > "$dir/plasmashell.log" 2>&1 &
  # Without its panel the session is not the one asked for: it ends, and the start says why.
  wait_for '[ "$(qdbus org.kde.plasmashell /PlasmaShell org.kde.PlasmaShell.evaluateScript "print(panels().length)" 2>/dev/null)" -ge 1 ]' \
    || exit 1
fi
{
  for v in XDG_RUNTIME_DIR WAYLAND_DISPLAY DISPLAY XAUTHORITY DBUS_SESSION_BUS_ADDRESS XDG_SESSION_TYPE XDG_CURRENT_DESKTOP \
           XDG_SESSION_DESKTOP KDE_FULL_SESSION KDE_SESSION_VERSION DESKTOP_SESSION; do
    [ -n "${!v:-}" ] && printf 'export %s=%s\n' "$v" "${!v}"
  done
} > "$dir/env.tmp"
mv "$dir/env.tmp" "$dir/env"
while [ ! -e "$dir/stop" ]; do sleep 0.2; done
SESSION
  chmod +x "$dir/session.sh"
  chown -R "$bed_user": "$dir"
  ( as_user setsid env SESSION_SIZE="${SESSION_SIZE:-1920x1080}" SESSION_SCALE="${SESSION_SCALE:-1}" \
      SESSION_SHELL="${SESSION_SHELL:-}" dbus-run-session -- bash "$dir/inner.sh" "$dir" \
      > "$dir/session.log" 2>&1 < /dev/null ) &
  echo $! > "$dir/session.pid"
  wait_for_session KDE
}

case "$op" in
  start) start ;;
  stop) stop_session ;;
  run) shift 2; as_user bash -c 'set -a; . "$0/env"; set +a; exec "$@"' "$dir" "$@" ;;
  *) sed -n '2,16p' "$0"; exit 2 ;;
esac
