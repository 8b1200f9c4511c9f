#!/usr/bin/env bash
# setupserver.sh QUORIN-INITDB WORKSTATION
# Runs scripts/setup-server on a stopped Debian cluster with Debian's own rules (the socket by
# peer, TCP by password) at QUORIN_TEST_SETUP_SOCKET and QUORIN_TEST_SETUP_PORT, logs a
# workstation in with what the command printed, and runs the command again, which must change
# nothing. Skipped without that cluster.
set -euo pipefail
[ -n "${QUORIN_TEST_SETUP_PORT:-}" ] || exit 77
initdb=$1 workstation=$2
socket=$QUORIN_TEST_SETUP_SOCKET port=$QUORIN_TEST_SETUP_PORT
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

setup() {
    "$QUORIN_SOURCE_DIR/scripts/setup-server" --initdb "$initdb" --socket "$socket" \
        --port "$port" --allow 127.0.0.0/8 </dev/null
}
sql() { runuser -u postgres -- psql -h "$socket" -p "$port" -X -A -t -v ON_ERROR_STOP=1 "$@"; }
# Roles with their password hashes, the database whole, the server's rules and its start; the
# dumps' random guard lines aside.
state() {
    {
        runuser -u postgres -- pg_dumpall -h "$socket" -p "$port" --roles-only
        runuser -u postgres -- pg_dump -h "$socket" -p "$port" xsddgl
    } | grep -v '^\\\(un\)\?restrict '
    cat "$(sql -c 'show hba_file')"
    sql -c 'select pg_postmaster_start_time()' -c 'show listen_addresses'
}

QUORIN_WS_PASSWORD='ws: 1' QUORIN_ADMIN_PASSWORD=4711 setup >"$work/first"
cat "$work/first"
sed -n 's/^ *\(str_[a-z]*=.*\)$/\1/p' "$work/first" >"$work/settings"
[ "$(wc -l <"$work/settings")" -eq 4 ] || { echo "no settings lines printed"; exit 1; }
# The line as printed, with the password's colon escaped as .pgpass needs it.
sed -n 's/^ *\(.*:quorin_ws:\)PASSWORD$/\1ws\\: 1/p' "$work/first" >"$work/pgpass"
chmod 600 "$work/pgpass"
[ -s "$work/pgpass" ] || { echo "no .pgpass line printed"; exit 1; }

# The workstations' sessions are bounded by the role's settings in the database.
bounds=$(sql -c "select array_to_string(s.setconfig, ' ') from pg_db_role_setting s join pg_roles r
    on r.oid = s.setrole join pg_database d on d.oid = s.setdatabase
    where r.rolname = 'quorin_ws' and d.datname = 'xsddgl'")
for bound in idle_in_transaction_session_timeout=60s lock_timeout=30s tcp_keepalives_idle=60 \
    tcp_user_timeout=120000; do
    grep -qw "$bound" <<<"$bounds" || { echo "$bound is not set for quorin_ws: $bounds"; exit 1; }
done
# Made with a UTF-8 character type whatever the cluster's own, so that codes fold every letter.
ctype=$(sql -c "select datctype from pg_database where datname = 'xsddgl'")
grep -qiE 'utf-?8' <<<"$ctype" || { echo "xsddgl has the character type $ctype"; exit 1; }

PGPASSFILE=$work/pgpass QUORIN_TEST_SETUP_SETTINGS=$work/settings QUORIN_TEST_SETUP_SOCKET=$socket \
    QUORIN_ADMIN_PASSWORD=4711 "$workstation"

state >"$work/before"
setup >"$work/second"
cat "$work/second"
state >"$work/after"
grep -q "nothing changed" "$work/second" || { echo "the second run did not say it changed nothing"; exit 1; }
diff "$work/before" "$work/after"
