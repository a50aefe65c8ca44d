#!/usr/bin/env bash
# Starts a private MariaDB and a private Firebird server for the database tests, each in a temporary
# folder of its own and on a free loopback port, and exports their addresses:
#   ZENTRIK_TEST_MARIADB   host:port (database "zentrik", user "zentrik", password "quillbark")
#   ZENTRIK_TEST_FIREBIRD  host/port (user "SYSDBA", password "quillbark")
#   ZENTRIK_TEST_FIREBIRD_DB   the path of an empty UTF8 database on that server
# Source this file, call db_servers_start, and db_servers_stop when done (test.sh traps EXIT).
# A server that cannot start is reported and left out; its tests then skip.

DB_SERVERS_DIR=""
DB_SERVER_PIDS=()

db_port_in_use() {
  (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null
}

db_free_port() {
  local port=$((20000 + RANDOM % 20000))
  while db_port_in_use "$port"; do
    port=$((port + 1))
  done
  echo "$port"
}

db_wait_port() {
  local i
  for i in $(seq 1 150); do
    db_port_in_use "$1" && return 0
    sleep 0.2
  done
  return 1
}

db_start_mariadb() {
  local dir="$DB_SERVERS_DIR/mariadb" port
  port=$(db_free_port)
  mkdir -p "$dir/data"
  mariadb-install-db --no-defaults --datadir="$dir/data" --user="$(id -un)" \
    --auth-root-authentication-method=normal --skip-test-db >"$dir/install.log" 2>&1 || return 1
  mariadbd --no-defaults --datadir="$dir/data" --user="$(id -un)" --bind-address=127.0.0.1 \
    --port="$port" --socket="$dir/sock" --pid-file="$dir/pid" --skip-log-bin >"$dir/server.log" 2>&1 &
  DB_SERVER_PIDS+=($!)
  db_wait_port "$port" || return 1
  mariadb --no-defaults --socket="$dir/sock" -uroot -e "CREATE DATABASE zentrik CHARACTER SET utf8mb4;
    CREATE USER 'zentrik'@'127.0.0.1' IDENTIFIED BY 'quillbark';
    GRANT ALL ON zentrik.* TO 'zentrik'@'127.0.0.1';" || return 1
  export ZENTRIK_TEST_MARIADB="127.0.0.1:$port"
}

db_start_firebird() {
  local dir="$DB_SERVERS_DIR/firebird" root=/usr/lib/x86_64-linux-gnu/firebird/3.0 port f
  port=$(db_free_port)
  mkdir -p "$dir/lock" "$dir/data"
  for f in firebird.msg intl plugins UDF lib plugins.conf fbtrace.conf; do
    ln -s "$root/$f" "$dir/$f"
  done
  cp /var/lib/firebird/3.0/system/security3.fdb "$dir/security3.fdb" || return 1
  cat >"$dir/firebird.conf" <<EOF
RemoteServicePort = $port
RemoteBindAddress = 127.0.0.1
SecurityDatabase = $dir/security3.fdb
UdfAccess = None
EOF
  echo "security.db = $dir/security3.fdb" >"$dir/databases.conf"
  (
    export FIREBIRD="$dir" FIREBIRD_LOCK="$dir/lock" FIREBIRD_TMP="$dir"
    echo "CREATE OR ALTER USER SYSDBA PASSWORD 'quillbark'; COMMIT;" |
      isql-fb -q -user SYSDBA "$dir/security3.fdb" >"$dir/init.log" 2>&1
  ) || return 1
  FIREBIRD="$dir" FIREBIRD_LOCK="$dir/lock" FIREBIRD_TMP="$dir" /usr/sbin/firebird >"$dir/server.log" 2>&1 &
  DB_SERVER_PIDS+=($!)
  db_wait_port "$port" || return 1
  echo "CREATE DATABASE '127.0.0.1/$port:$dir/data/zentrik.fdb' USER 'SYSDBA' PASSWORD 'quillbark'
    DEFAULT CHARACTER SET UTF8;" | isql-fb -q >"$dir/create.log" 2>&1 || return 1
  export ZENTRIK_TEST_FIREBIRD="127.0.0.1/$port"
  export ZENTRIK_TEST_FIREBIRD_DB="$dir/data/zentrik.fdb"
}

db_servers_start() {
  DB_SERVERS_DIR=$(mktemp -d /tmp/zentrik-db.XXXXXX)
  db_start_mariadb || echo "MariaDB test server did not start (see $DB_SERVERS_DIR/mariadb)" >&2
  db_start_firebird || echo "Firebird test server did not start (see $DB_SERVERS_DIR/firebird)" >&2
}

db_stop_pid() {
  local i
  kill "$1" 2>/dev/null || return 0
  # Firebird leaves a TERM unanswered while it idles; its data is thrown away anyway.
  for i in $(seq 1 50); do
    kill -0 "$1" 2>/dev/null || break
    sleep 0.1
  done
  kill -KILL "$1" 2>/dev/null || true
  wait "$1" 2>/dev/null || true
}

db_servers_stop() {
  local pid
  for pid in "${DB_SERVER_PIDS[@]}"; do
    db_stop_pid "$pid"
  done
  DB_SERVER_PIDS=()
  if [[ -n "$DB_SERVERS_DIR" ]]; then
    rm -rf "$DB_SERVERS_DIR"
  fi
  DB_SERVERS_DIR=""
}
