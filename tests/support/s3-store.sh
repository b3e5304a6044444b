#!/bin/bash
# Brings up a one-node Ceph cluster (a monitor, one OSD in memory, the RADOS Gateway) in DIR
# and writes the gateway's address, access key and secret, one per line, to DIR/gateway (and
# to standard output). The daemons run on in the background with their pid files in DIR/run;
# stop ends them and removes DIR.
#   s3-store.sh start DIR     (returns once the gateway answers; start-once tries only once)
#   s3-store.sh stop DIR
set -euo pipefail
command=$1
dir=$2

free_port() {
    python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

if [[ $command == stop ]]; then
    # The cluster keeps nothing worth a clean shutdown: its one OSD is in memory.
    for pidfile in "$dir"/run/*.pid; do
        [[ -e $pidfile ]] || continue
        pid=$(cat "$pidfile")
        kill -9 "$pid" 2>/dev/null || true
        for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    done
    rm -rf "$dir"
    exit 0
fi

# A cluster now and then refuses its fresh OSD under load ("wrong fsid"); a new one from scratch
# comes up.
if [[ $command == start ]]; then
    for _ in 1 2 3; do
        "$0" start-once "$dir" && exit 0
    done
    exit 1
fi

rm -rf "$dir"
mkdir -p "$dir"/{run,log,mon,osd,rgw}
# A start that fails shows why and leaves nothing running.
failed() {
    tail -n 20 "$dir"/log/*.log >&2 || true
    for pidfile in "$dir"/run/*.pid; do
        [[ -e $pidfile ]] && kill -9 "$(cat "$pidfile")" 2>/dev/null
    done
    exit 1
}
trap failed ERR
mon_port=$(free_port)
rgw_port=$(free_port)
fsid=$(cat /proc/sys/kernel/random/uuid)
conf=$dir/ceph.conf
cat >"$conf" <<CONF
[global]
fsid = $fsid
mon host = v1:127.0.0.1:$mon_port
public network = 127.0.0.1/32
auth cluster required = none
auth service required = none
auth client required = none
run dir = $dir/run
pid file = $dir/run/\$name.pid
admin socket = $dir/run/\$name.asok
log file = $dir/log/\$name.log
keyring = $dir/keyring
osd pool default size = 1
osd pool default min size = 1
osd pool default pg num = 8
osd pool default pgp num = 8
osd pool default pg autoscale mode = off
osd crush chooseleaf type = 0
mon allow pool size one = true
mon allow pool delete = true
mon max pg per osd = 1000
mon warn on pool no redundancy = false
ms bind ipv6 = false
[mon.a]
mon data = $dir/mon
[osd.0]
osd data = $dir/osd
osd objectstore = memstore
memstore device bytes = 2147483648
osd max object name len = 256
osd max object namespace len = 64
[client.rgw]
rgw frontends = beast endpoint=127.0.0.1:$rgw_port
rgw data = $dir/rgw
CONF

ceph-authtool --create-keyring "$dir/keyring" --gen-key -n mon. --cap mon 'allow *' >/dev/null
monmaptool --create --fsid "$fsid" --addv a "v1:127.0.0.1:$mon_port" "$dir/monmap" >/dev/null
ceph-mon -c "$conf" -i a --mkfs --monmap "$dir/monmap" --keyring "$dir/keyring"
ceph-mon -c "$conf" -i a
# The OSD is made under the id the monitor gave it for this one uuid: one it has not heard of
# is refused at start ("wrong fsid") whenever the monitor looks at it first.
osd_uuid=$(cat /proc/sys/kernel/random/uuid)
ceph -c "$conf" osd create "$osd_uuid" >/dev/null
ceph-osd -c "$conf" -i 0 --mkfs --osd-uuid "$osd_uuid" 2>>"$dir/log/mkfs.log"
ceph-osd -c "$conf" -i 0
# The pools the gateway would make on the first bucket and the first object, made now so
# that no test waits for them.
for pool in default.rgw.buckets.index default.rgw.buckets.data; do
    ceph -c "$conf" osd pool create "$pool" 8 8 >/dev/null 2>&1
    ceph -c "$conf" osd pool application enable "$pool" rgw >/dev/null 2>&1
done
radosgw -c "$conf" -n client.rgw
access=tavelin$(head -c 8 /dev/urandom | od -An -tx1 | tr -d ' \n')
secret=$(head -c 24 /dev/urandom | od -An -tx1 | tr -d ' \n')
radosgw-admin -c "$conf" user create --uid tavelin --display-name tavelin \
    --access-key "$access" --secret "$secret" >/dev/null
for _ in $(seq 600); do
    if curl -s -o /dev/null "http://127.0.0.1:$rgw_port/"; then
        printf 'http://127.0.0.1:%s\n%s\n%s\n' "$rgw_port" "$access" "$secret" >"$dir/gateway.partial"
        mv "$dir/gateway.partial" "$dir/gateway"
        cat "$dir/gateway"
        exit 0
    fi
    sleep 0.1
done
echo "the gateway did not answer" >&2
failed
