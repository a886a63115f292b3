#!/usr/bin/env bash
# A throw-away PostgreSQL server for the tests, on a loopback port, in a
# temporary folder.
#   source scripts/pg-test-server.sh start   exports GRANARY_TEST_PG_*
#   scripts/pg-test-server.sh stop DIR
if [[ "${BASH_SOURCE[0]}" == "$0" ]]; then set -euo pipefail; fi

pg_bin() {
  local dir
  dir=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
  [ -n "$dir" ] || { echo "PostgreSQL server binaries not found" >&2; return 1; }
  echo "$dir"
}

# Below the kernel's ephemeral range (32768 and up), so that an outgoing
# connection cannot be holding the port by the time the server binds it.
free_port() {
  local p
  for _ in $(seq 1 50); do
    p=$(( 20000 + RANDOM % 12000 ))
    if ! (exec 3<>"/dev/tcp/127.0.0.1/$p") 2>/dev/null; then echo "$p"; return 0; fi
  done
  echo 55432
}

start_server() {
  local bin dir port runas=()
  bin=$(pg_bin) || return 1
  dir=$(mktemp -d /tmp/granary-pg.XXXXXX)
  local password=granary-test
  echo "$password" > "$dir/pwfile"
  # The server refuses to run as root; the postgres account of Debian's
  # package runs it then.
  if [ "$(id -u)" = 0 ]; then
    chown -R postgres:postgres "$dir"
    runas=(runuser -u postgres --)
  fi
  "${runas[@]}" "$bin/initdb" -D "$dir/data" -U granary --pwfile="$dir/pwfile" \
      --auth=scram-sha-256 -E UTF8 --locale=C.UTF-8 >"$dir/initdb.log" 2>&1 || {
    cat "$dir/initdb.log" >&2; return 1; }
  # Another program may still take the port between the check and the bind:
  # try a few ports before giving up.
  local attempt
  for attempt in 1 2 3 4 5; do
    port=$(free_port)
    if "${runas[@]}" "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 \
        -o "-h 127.0.0.1 -p $port -k $dir -c fsync=off -c synchronous_commit=off -c full_page_writes=off -c max_connections=300" \
        start >/dev/null; then
      break
    fi
    [ "$attempt" = 5 ] && { cat "$dir/server.log" >&2; return 1; }
  done
  export GRANARY_TEST_PG_DIR="$dir"
  export GRANARY_TEST_PG_HOST=127.0.0.1
  export GRANARY_TEST_PG_PORT="$port"
  export GRANARY_TEST_PG_USER=granary
  export GRANARY_TEST_PG_PASSWORD="$password"
  echo "PostgreSQL test server on 127.0.0.1:$port ($dir)"
}

stop_server() {
  local dir=${1:-${GRANARY_TEST_PG_DIR:-}}
  [ -n "$dir" ] && [ -d "$dir/data" ] || return 0
  local bin runas=()
  bin=$(pg_bin) || return 0
  [ "$(id -u)" = 0 ] && runas=(runuser -u postgres --)
  "${runas[@]}" "$bin/pg_ctl" -D "$dir/data" -m immediate stop >/dev/null 2>&1 || true
  rm -rf "$dir"
}

case "${1:-}" in
  start) start_server ;;
  stop) stop_server "${2:-}" ;;
  *) echo "usage: pg-test-server.sh start|stop [DIR]" >&2; [[ "${BASH_SOURCE[0]}" == "$0" ]] && exit 2 ;;
esac
