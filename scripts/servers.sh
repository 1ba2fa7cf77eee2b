# Test servers on loopback, each in a throw-away folder; sourced by test.sh.
# start_servers exports TLY_TEST_<KIND>_* for the tests; stop_servers ends them all.
# shellcheck shell=bash

SERVERS_DIR=""
source "$(dirname "${BASH_SOURCE[0]}")/cups.sh"

free_port() {
  python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1]); s.close()'
}

# A PostgreSQL cluster in DIR on a free port (printed), its superuser postgres trusted
# over the socket in DIR. Logical WAL lets a second cluster subscribe to it; pg_cron,
# when installed, is preloaded for the database tly_cron.
start_pg_cluster() {
  local bin=/usr/lib/postgresql/15/bin dir="$1" port cron=""
  port=$(free_port)
  mkdir -p "$dir" && chown postgres: "$dir" && chmod 700 "$dir"
  su postgres -c "$bin/initdb -D $dir/data -A trust -U postgres" >"$dir-init.log" 2>&1
  # Sockets trust their user; TCP logins need a password, so login tests see real failures.
  cat >"$dir/data/pg_hba.conf" <<HBA
local all all trust
host all postgres 127.0.0.1/32 trust
host all all 127.0.0.1/32 scram-sha-256
HBA
  if [ -f /usr/lib/postgresql/15/lib/pg_cron.so ]; then
    cron="-c shared_preload_libraries=pg_cron -c cron.database_name=tly_cron"
  fi
  su postgres -c "$bin/pg_ctl -D $dir/data -w -o '-p $port -k $dir -c listen_addresses=127.0.0.1 -c log_statement=all -c password_encryption=scram-sha-256 -c wal_level=logical $cron' -l $dir/log start" >/dev/null
  echo "$port"
}

stop_pg_cluster() {
  if [ -f "$1/data/postmaster.pid" ]; then
    su postgres -c "/usr/lib/postgresql/15/bin/pg_ctl -D $1/data -m immediate stop" >/dev/null 2>&1 || true
  fi
}

start_postgres() {
  local dir="$SERVERS_DIR/pg" port
  port=$(start_pg_cluster "$dir")
  su postgres -c "psql -h $dir -p $port -U postgres -q -c \"create user tly password 'tly' createdb\" -c 'create database tly owner tly' -c 'create database tly_cron owner tly'" >/dev/null
  export TLY_TEST_PG_HOST=127.0.0.1 TLY_TEST_PG_PORT=$port TLY_TEST_PG_USER=tly TLY_TEST_PG_PASSWORD=tly
  export TLY_TEST_PG_DATABASE=tly TLY_TEST_PG_SOCKET_DIR=$dir TLY_TEST_PG_LOG=$dir/log
  # Fixtures that need a superuser connect as it over the socket; the cron jobs live in
  # their own database.
  export TLY_TEST_PG_SUPERUSER=postgres TLY_TEST_PG_CRON_DATABASE=tly_cron
}

# mariadbd on DIR's data folder and PORT, with further server options; not waited for.
launch_mariadb() {
  local dir="$1" port="$2"; shift 2
  mariadbd --user=root --datadir="$dir/data" --port="$port" --bind-address=127.0.0.1 \
    --socket="$dir/sock" --skip-name-resolve --pid-file="$dir/pid" --log-error="$dir/log" "$@" >/dev/null 2>&1 &
}

# Waits until the server on PORT answers, then gives it the tests' users and database.
ready_mariadb() {
  local port="$1" i
  for i in $(seq 1 120); do
    mariadb -h 127.0.0.1 -P "$port" -u root -e 'select 1' >/dev/null 2>&1 && break
    sleep 0.25
  done
  mariadb -h 127.0.0.1 -P "$port" -u root -e \
    "delete from mysql.global_priv where user=''; flush privileges;
     create database tly character set utf8mb4; create user 'tly'@'%' identified by 'tly'; grant all on *.* to 'tly'@'%';
     create user 'tly_one'@'%' identified by 'tly'; grant all on tly.* to 'tly_one'@'%';"
}

# Two servers: the tests' own, and a small one that keeps table and database names in
# lower case (lower_case_table_names=1, as Windows and macOS servers do) for the tests
# of names asked in another case. The second starts on a copy of the first's fresh data
# folder, which costs a fraction of a second where installing again costs seconds.
start_mariadb() {
  local dir="$SERVERS_DIR/my" fold="$SERVERS_DIR/myfold" port fold_port
  port=$(free_port)
  fold_port=$(free_port)
  mkdir -p "$dir" "$fold"
  mariadb-install-db --user=root --datadir="$dir/data" --auth-root-authentication-method=normal >"$SERVERS_DIR/my-init.log" 2>&1
  cp -a "$dir/data" "$fold/data"
  launch_mariadb "$dir" "$port"
  launch_mariadb "$fold" "$fold_port" --lower-case-table-names=1 --innodb-buffer-pool-size=16M
  ready_mariadb "$port"
  export TLY_TEST_MY_HOST=127.0.0.1 TLY_TEST_MY_PORT=$port TLY_TEST_MY_USER=tly TLY_TEST_MY_PASSWORD=tly
  # A user of its own for a test that counts its sessions while other tests run.
  export TLY_TEST_MY_DATABASE=tly TLY_TEST_MY_SESSION_USER=tly_one
  ready_mariadb "$fold_port" || echo "warning: the MariaDB that folds names did not start"
  export TLY_TEST_MY_FOLD_HOST=127.0.0.1 TLY_TEST_MY_FOLD_PORT=$fold_port TLY_TEST_MY_FOLD_USER=tly
  export TLY_TEST_MY_FOLD_PASSWORD=tly TLY_TEST_MY_FOLD_DATABASE=tly
}

start_firebird() {
  # The embedded engine opens a database by path: no daemon needed.
  local dir="$SERVERS_DIR/fb"
  mkdir -p "$dir"
  echo "create database '$dir/tly.fdb' user 'SYSDBA' password 'masterkey' default character set UTF8;" |
    isql-fb -q >"$SERVERS_DIR/fb-init.log" 2>&1
  export TLY_TEST_FB_DATABASE=$dir/tly.fdb TLY_TEST_FB_USER=SYSDBA TLY_TEST_FB_PASSWORD=masterkey
}

start_odbc() {
  # Test-local driver and data-source files; /etc is never touched.
  local dir="$SERVERS_DIR/odbc"
  mkdir -p "$dir"
  # DontDLClose keeps drivers loaded until exit, so the leak checker can name their caches.
  cat >"$dir/odbcinst.ini" <<INI
[SQLite3]
Description=SQLite3 ODBC Driver
Driver=$(ls /usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so 2>/dev/null)
DontDLClose=1

[PostgreSQL Unicode]
Description=PostgreSQL ODBC driver (Unicode)
Driver=$(ls /usr/lib/x86_64-linux-gnu/odbc/psqlodbcw.so 2>/dev/null)
DontDLClose=1

[MariaDB Unicode]
Description=MariaDB Connector/ODBC
Driver=$(ls /usr/lib/x86_64-linux-gnu/odbc/libmaodbc.so 2>/dev/null)
DontDLClose=1
INI
  sqlite3 "$dir/tly.sqlite" "create table t(a integer, b text); insert into t values (1,'x');"
  cat >"$dir/odbc.ini" <<INI
[tly_sqlite]
Driver=SQLite3
Database=$dir/tly.sqlite

[tly_pg]
Driver=PostgreSQL Unicode
Servername=127.0.0.1
Port=${TLY_TEST_PG_PORT:-5432}
Database=tly
UserName=tly
Password=tly

[tly_my]
Driver=MariaDB Unicode
Server=127.0.0.1
Port=${TLY_TEST_MY_PORT:-3306}
Database=tly
User=tly
Password=tly
INI
  export ODBCSYSINI=$dir ODBCINI=$dir/odbc.ini TLY_TEST_ODBC_DATABASE=tly_sqlite TLY_TEST_ODBC_PG_DSN=tly_pg
  export TLY_TEST_ODBC_MY_DSN=tly_my
}

stop_servers() {
  [ -n "$SERVERS_DIR" ] && [ -d "$SERVERS_DIR" ] || return 0
  stop_cups
  stop_pg_cluster "$SERVERS_DIR/pg"
  local pidfile
  for pidfile in "$SERVERS_DIR/my/pid" "$SERVERS_DIR/myfold/pid"; do
    [ -f "$pidfile" ] && kill "$(cat "$pidfile")" 2>/dev/null || true
  done
  [ -f "$SERVERS_DIR/my/pid" ] && sleep 1
  rm -rf "$SERVERS_DIR"
}

start_servers() {
  SERVERS_DIR=$(mktemp -d /tmp/tly-servers.XXXXXX)
  chmod 755 "$SERVERS_DIR"
  trap stop_servers EXIT
  start_postgres || echo "warning: PostgreSQL did not start (see $SERVERS_DIR)"
  start_mariadb || echo "warning: MariaDB did not start"
  start_firebird || echo "warning: Firebird did not start"
  start_odbc || echo "warning: ODBC set-up failed"
  start_cups || echo "warning: CUPS did not start"
}
