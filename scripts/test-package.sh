#!/usr/bin/env bash
# Proves the packages: builds the two .debs, removes the build, installs them with apt (which
# pulls their dependencies), checks what they put in place, runs the installed link server on
# its packaged settings and probes it, then starts the installed program on a private Xvfb,
# captures the full screen with the hot key and saves it from the editor; before that,
# auto-blurs the self-test's sample through the installed reading modules.
# As root on Debian 12 with scripts/packages-test.txt installed; --keep leaves the package
# installed afterwards.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
# Inside the project, so that ccache finds what earlier builds compiled.
build=$root/build-package
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work" "$build"
}
trap cleanup EXIT
fail() {
  echo "test-package: $*" >&2
  [ -s "$work/tavelin.log" ] && sed 's/^/  tavelin: /' "$work/tavelin.log" >&2
  exit 1
}

# Poll `command` until it succeeds, for at most `tries` × 0.2 s.
wait_for() {
  local tries=$1; shift
  for _ in $(seq "$tries"); do "$@" >/dev/null 2>&1 && return 0; sleep 0.2; done
  return 1
}

echo "== build and package"
export CCACHE_BASEDIR=$root
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DTAVELIN_BENCHMARKS=OFF \
  "${launcher[@]}" >/dev/null
cmake --build "$build" -j"$(nproc)" >/dev/null
(cd "$build" && cpack >/dev/null)
cp "$build"/tavelin_*.deb "$build"/tavelin-server_*.deb "$work/"
rm -rf "$build"
deb=$(ls "$work"/tavelin_*.deb)
server_deb=$(ls "$work"/tavelin-server_*.deb)
echo "packages: $(basename "$deb") $(basename "$server_deb")"
dpkg-deb -f "$deb" Depends
dpkg-deb -f "$server_deb" Depends
if dpkg-deb -f "$server_deb" Depends | grep -q qt6; then fail "the server package pulls in Qt"; fi

echo "== install"
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$deb" >/dev/null
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$server_deb" >/dev/null
[ "${1:-}" = "--keep" ] || trap 'dpkg -r tavelin tavelin-server >/dev/null; cleanup' EXIT
for file in /usr/bin/tavelin /usr/bin/tavelin-capture /usr/libexec/tavelin/tavelin-reader \
            /usr/share/tavelin/text-detector.onnx /usr/share/applications/org.tavelin.Tavelin.desktop \
            /usr/share/icons/hicolor/16x16/apps/tavelin.png /usr/share/icons/hicolor/1024x1024/apps/tavelin.png; do
  [ -e "$file" ] || fail "missing $file"
done
# Width and height of a PNG, from its header.
png_size() { python3 -c 'import struct,sys; d=open(sys.argv[1],"rb").read(24); print("%dx%d" % struct.unpack(">II", d[16:24]))' "$1"; }
for icon in /usr/share/icons/hicolor/*/apps/tavelin.png; do
  size=$(basename "$(dirname "$(dirname "$icon")")")
  [ "$(png_size "$icon")" = "$size" ] || fail "$icon is not $size"
done

echo "== link server"
unit=/usr/lib/systemd/system/tavelin-server.service
settings=/etc/tavelin-server/tavelin-server.env
for file in /usr/bin/tavelin-server "$unit" "$settings"; do
  [ -e "$file" ] || fail "missing $file"
done
[ "$(stat -c %a "$settings")" = 600 ] || fail "$settings is readable by others"
grep -qx "$settings" /var/lib/dpkg/info/tavelin-server.conffiles || fail "$settings is no conffile"
systemd-analyze verify "$unit" || fail "systemd does not accept $unit"
# The packaged settings with a key and a folder of this run put in, as the unit gives them.
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
(set -a; . "$settings"; TAVELIN_TOKEN=package-test-key; TAVELIN_FOLDER=$work/links
 TAVELIN_LISTEN=127.0.0.1:$port; exec tavelin-server) >"$work/server.log" 2>&1 & pids+=($!)
probe() { curl -s -o /dev/null -w '%{http_code}' -X POST -H "Authorization: Bearer $1" "http://127.0.0.1:$port/upload"; }
wait_for 50 probe package-test-key || fail "the link server does not answer"
[ "$(probe package-test-key)" = 204 ] || fail "the link server refuses its key"
[ "$(probe another-key)" = 401 ] || fail "the link server takes any key"
echo "link server: answers on 127.0.0.1:$port"

echo "== run: capture and save"
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_DATA_HOME=$work/home/.local/share
export XDG_RUNTIME_DIR=$work/runtime
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
unset WAYLAND_DISPLAY QT_QPA_PLATFORM
echo "-- auto-blur through the installed reading modules"
output=$(QT_QPA_PLATFORM=offscreen tavelin --render-test "$work/render-test.png" 2>&1) || fail "the render test failed"
found=${output%%$'\n'*}
echo "$found"
# The sample holds four sensitive fragments.
[ "${found##*: }" = "4" ] || fail "the render test found ${found##*: } of 4 fragments"

exec 3< <(Xvfb -displayfd 1 -screen 0 1280x800x24 -nolisten tcp 2>/dev/null)
read -r number <&3 || fail "Xvfb did not start"
export DISPLAY=:$number
openbox --sm-disable >/dev/null 2>&1 & pids+=($!)
wait_for 50 sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"' || fail "no window manager"
tavelin >"$work/tavelin.log" 2>&1 & pids+=($!)
# No tray on this bare desktop: the settings window stands in, and the hot keys are up.
wait_for 100 xdotool search --onlyvisible --name "Tavelin" || fail "tavelin shows no window"
before=$(xdotool search --onlyvisible --name "" | sort)
# The editor is the one window that the hot key adds.
new_window() { comm -13 <(echo "$before") <(xdotool search --onlyvisible --name '^Tavelin$' | sort) | head -1; }
has_new_window() { [ -n "$(new_window)" ]; }
xdotool key ctrl+shift+1
wait_for 100 has_new_window || fail "no editor after the hot key"
editor=$(new_window)
xdotool windowactivate --sync "$editor" key --clearmodifiers ctrl+s
wait_for 100 sh -c 'ls "$HOME"/Pictures/Tavelin/*.png' || fail "nothing saved"
saved=$(ls "$HOME"/Pictures/Tavelin/*.png | head -1)
[ "$(png_size "$saved")" = "1280x800" ] || fail "saved file is not the screen"
echo "saved: $saved"
echo "test-package: OK"
