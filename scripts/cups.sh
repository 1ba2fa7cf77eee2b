# A private CUPS scheduler on loopback for the printing tests; sourced by servers.sh.
# start_cups exports CUPS_SERVER (so every client in the tests reaches this scheduler
# only) and TLY_TEST_CUPS_*; its queue sends each job, unchanged, to a loopback
# listener that saves it as a file. stop_cups ends both.
# shellcheck shell=bash

start_cups() {
  local dir="$SERVERS_DIR/cups" port listener_port i
  port=$(free_port)
  listener_port=$(free_port)
  mkdir -p "$dir"/{conf/ppd,spool/tmp,cache,state,log,jobs}
  # The filters and the backend run as lp: the spool and the cache must be theirs too.
  chown -R lp:lp "$dir/spool" "$dir/cache" "$dir/state"
  chmod 710 "$dir/spool"
  cat >"$dir/conf/cupsd.conf" <<CONF
Listen 127.0.0.1:$port
ServerName 127.0.0.1
LogLevel warn
Browsing No
WebInterface No
DefaultAuthType None
PreserveJobHistory Yes
PreserveJobFiles No
<Location />
  Order allow,deny
  Allow 127.0.0.1
</Location>
<Policy default>
  # The tests read every job attribute back, the job's name too.
  JobPrivateAccess all
  JobPrivateValues none
  SubscriptionPrivateAccess all
  SubscriptionPrivateValues none
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
CONF
  cat >"$dir/conf/cups-files.conf" <<CONF
ServerRoot $dir/conf
RequestRoot $dir/spool
TempDir $dir/spool/tmp
CacheDir $dir/cache
StateDir $dir/state
AccessLog $dir/log/access_log
ErrorLog $dir/log/error_log
PageLog $dir/log/page_log
User lp
Group lp
SystemGroup root
Printcap $dir/printcap
CONF
  cp /etc/cups/raw.types /etc/cups/raw.convs "$dir/conf/" 2>/dev/null || true
  python3 - "$listener_port" "$dir/jobs" >"$dir/log/listener.log" 2>&1 <<'PY' &
import os, socket, sys
port, folder = int(sys.argv[1]), sys.argv[2]
server = socket.socket()
server.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
server.bind(("127.0.0.1", port))
server.listen(8)
number = 0
while True:
    connection, _ = server.accept()
    number += 1
    data = bytearray()
    while True:
        chunk = connection.recv(65536)
        if not chunk:
            break
        data += chunk
    connection.close()
    path = os.path.join(folder, "job-%04d.pdf" % number)
    with open(path + ".part", "wb") as f:
        f.write(data)
    os.rename(path + ".part", path)
PY
  echo $! >"$dir/listener.pid"
  /usr/sbin/cupsd -f -c "$dir/conf/cupsd.conf" -s "$dir/conf/cups-files.conf" >"$dir/log/cupsd.out" 2>&1 &
  echo $! >"$dir/cupsd.daemon.pid"
  export CUPS_SERVER=127.0.0.1:$port
  for i in $(seq 1 50); do
    lpstat -r 2>/dev/null | grep -q 'is running' && break
    sleep 0.2
  done
  lpadmin -p tly-test -E -v "socket://127.0.0.1:$listener_port/?snmp=false" -P "$ROOT/tests/fixtures/printing/tallyra-test.ppd" \
    >"$dir/log/lpadmin.log" 2>&1
  lpadmin -d tly-test >>"$dir/log/lpadmin.log" 2>&1
  export TLY_TEST_CUPS_PORT=$port TLY_TEST_CUPS_QUEUE=tly-test TLY_TEST_CUPS_JOBS=$dir/jobs
  export TLY_TEST_CUPS_PPD=$ROOT/tests/fixtures/printing/tallyra-test.ppd
}

stop_cups() {
  local dir="$SERVERS_DIR/cups" f
  for f in "$dir/cupsd.daemon.pid" "$dir/listener.pid"; do
    [ -f "$f" ] && kill "$(cat "$f")" 2>/dev/null || true
  done
}
