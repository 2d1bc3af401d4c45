#!/usr/bin/env bash
# Throwaway PostgreSQL cluster for the tests. Source it, then call pg_start; the cluster
# is stopped and removed when the calling shell exits, even on failure.
#   source scripts/pg.sh && pg_start   # exports KAVIX_TEST_PG

pg_bin() {
  local dir
  dir=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
  [ -n "$dir" ] || { echo "PostgreSQL server binaries not found" >&2; return 1; }
  echo "$dir"
}

pg_free_port() {
  python3 - <<'PY'
import socket
s = socket.socket()
s.bind(("127.0.0.1", 0))
print(s.getsockname()[1])
s.close()
PY
}

pg_stop() {
  if [ -n "${KAVIX_PG_DIR:-}" ] && [ -d "$KAVIX_PG_DIR" ]; then
    local bin; bin=$(pg_bin)
    if [ "$(id -u)" -eq 0 ]; then
      runuser -u postgres -- "$bin/pg_ctl" -D "$KAVIX_PG_DIR/data" -m immediate stop >/dev/null 2>&1 || true
    else
      "$bin/pg_ctl" -D "$KAVIX_PG_DIR/data" -m immediate stop >/dev/null 2>&1 || true
    fi
    rm -rf "$KAVIX_PG_DIR"
  fi
  unset KAVIX_PG_DIR
}

pg_start() {
  local bin port as=()
  bin=$(pg_bin) || return 1
  port=$(pg_free_port)
  KAVIX_PG_DIR=$(mktemp -d -t kavix-pg.XXXXXX)
  export KAVIX_PG_DIR
  trap pg_stop EXIT
  if [ "$(id -u)" -eq 0 ]; then
    chown postgres "$KAVIX_PG_DIR"
    as=(runuser -u postgres --)
  fi
  "${as[@]}" "$bin/initdb" -D "$KAVIX_PG_DIR/data" -U postgres -A trust -E UTF8 --locale=C.UTF-8 >"$KAVIX_PG_DIR/initdb.log" 2>&1 \
    || { cat "$KAVIX_PG_DIR/initdb.log" >&2; return 1; }
  "${as[@]}" "$bin/pg_ctl" -D "$KAVIX_PG_DIR/data" -l "$KAVIX_PG_DIR/server.log" -w -t 60 \
    -o "-p $port -h 127.0.0.1 -k $KAVIX_PG_DIR -c fsync=off -c synchronous_commit=off -c full_page_writes=off -c max_connections=200" start >/dev/null \
    || { cat "$KAVIX_PG_DIR/server.log" >&2; return 1; }
  "$bin/../bin/psql" -h 127.0.0.1 -p "$port" -U postgres -d postgres -qc "CREATE DATABASE kavix_test" >/dev/null 2>&1 \
    || psql -h 127.0.0.1 -p "$port" -U postgres -d postgres -qc "CREATE DATABASE kavix_test" >/dev/null
  export KAVIX_TEST_PG="Provider=QPSQL;Data Source=127.0.0.1:$port;User ID=postgres;Cluster=kavix_test"
  echo "PostgreSQL test cluster on 127.0.0.1:$port"
}
