# What gnome-session.sh and kde-session.sh share; sourced with $bed_user and $dir set.

# The programs of a sanitizer build keep their sanitizers' settings inside the session.
kept=()
for name in ASAN_OPTIONS LSAN_OPTIONS UBSAN_OPTIONS; do
  [ -n "${!name:-}" ] && kept+=("$name=${!name}")
done

as_user() {
  exec setpriv --reuid="$bed_user" --regid="$bed_user" --init-groups \
    env -i HOME="$dir/home" USER="$bed_user" LOGNAME="$bed_user" SHELL=/bin/bash \
    PATH=/usr/local/bin:/usr/bin:/bin LANG=C.UTF-8 "${kept[@]}" "$@"
}

make_user() {
  [ "$(id -u)" -eq 0 ] || { echo "the session needs root (a user of its own)" >&2; exit 1; }
  # Sessions may start side by side: another one may have just made the user.
  id "$bed_user" >/dev/null 2>&1 || useradd --system --no-create-home --home-dir /nonexistent \
    --shell /usr/sbin/nologin "$bed_user" || id "$bed_user" >/dev/null
}

# Waits for $dir/env, which the session writes once it is up, while its leader lives.
wait_for_session() {
  for _ in $(seq 900); do
    [ -f "$dir/env" ] && exit 0
    kill -0 "$(cat "$dir/session.pid")" 2>/dev/null || break
    sleep 0.1
  done
  echo "the $1 session did not come up; its logs:" >&2
  tail -n 20 "$dir"/*.log >&2 || true
  exit 1
}

# Every process of the session runs inside the leader's process session: each ends by its id.
stop_session() {
  [ -f "$dir/session.pid" ] || exit 0
  touch "$dir/stop"
  local leader; leader=$(cat "$dir/session.pid")
  members() { ps -e -o pid=,sid= | awk -v sid="$leader" '$2 == sid {print $1}'; }
  for _ in $(seq 30); do [ -z "$(members)" ] && break; sleep 0.1; done
  local pids; pids=$(members | tr '\n' ' ')
  [ -n "${pids// /}" ] && kill $pids 2>/dev/null || true
  for _ in $(seq 50); do [ -z "$(members)" ] && break; sleep 0.1; done
  pids=$(members | tr '\n' ' ')
  [ -n "${pids// /}" ] && kill -KILL $pids 2>/dev/null || true
  rm -f "$dir/env" "$dir/session.pid"
}
