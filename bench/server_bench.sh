#!/usr/bin/env bash
# Whole-process benchmarks of the channel server on loopback, the server pinned to one core:
#   1. sign-ins per second with 100 concurrent bots (key exchange + login + lobby enter each), and the
#      latency percentiles of one sign-in; then the latency at half that rate;
#   2. resident memory per idle signed-in connection with CONNECTIONS (default 10000) connections open.
# Usage: bench/server_bench.sh LUDO_SERVER LUDO_BOT [CONNECTIONS] [SECONDS]
set -euo pipefail
server_bin=$1
bot_bin=$2
connections=${3:-10000}
seconds=${4:-10}
server_core=${SERVER_CORE:-2}
bot_cores=${BOT_CORES:-4-7}
root="$(cd "$(dirname "$0")/.." && pwd)"
work=$(mktemp -d)
server_pid=
cleanup() {
  [ -n "$server_pid" ] && kill -TERM "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
# Each side needs a descriptor per connection.
ulimit -n $((connections + 1024)) 2>/dev/null || ulimit -n "$(ulimit -Hn)"

start_server() {
  taskset -c "$server_core" "$server_bin" --listen 127.0.0.1:0 --http off --db "$work/bench.db" \
    --resources "$root/resources" --log-level warn --max-packets-per-second 1000000 --max-unsigned-per-address 0 "$@" \
    > "$work/server.out" 2> "$work/server.err" &
  server_pid=$!
  for _ in $(seq 100); do
    grep -q listening "$work/server.out" 2>/dev/null && break
    sleep 0.05
  done
  port=$(sed -n 's/.*channel=127.0.0.1:\([0-9]*\).*/\1/p' "$work/server.out")
}
rss_kb() { awk '/^VmRSS/ {print $2}' "/proc/$server_pid/status"; }

echo "== sign-ins with 100 concurrent bots (server on core $server_core, bots on $bot_cores)"
start_server
taskset -c "$bot_cores" "$bot_bin" --server "127.0.0.1:$port" --bots 100 --seconds 2 --id-prefix warm > /dev/null
peak=$(taskset -c "$bot_cores" "$bot_bin" --server "127.0.0.1:$port" --bots 100 --seconds "$seconds" --id-prefix warm)
echo "$peak"
rate=$(echo "$peak" | sed -n 's/.*logins_per_second=\([0-9]*\).*/\1/p')
half=$((rate / 2))
echo "== at half the peak rate ($half sign-ins per second)"
taskset -c "$bot_cores" "$bot_bin" --server "127.0.0.1:$port" --bots 100 --seconds "$seconds" --id-prefix warm --rate "$half"
kill -TERM "$server_pid"; wait "$server_pid" || true; server_pid=

echo "== resident memory with $connections idle signed-in connections"
start_server
sleep 0.3
before=$(rss_kb)
taskset -c "$bot_cores" "$bot_bin" --server "127.0.0.1:$port" --bots "$connections" --seconds 1000 --hold \
  --id-prefix idle --ramp 100 > "$work/bot.out" &
bot_pid=$!
for _ in $(seq 600); do
  open=$(ss -Htn state established "( sport = :$port )" | wc -l)
  [ "$open" -ge "$connections" ] && break
  sleep 0.1
done
sleep 1
after=$(rss_kb)
open=$(ss -Htn state established "( sport = :$port )" | wc -l)
kill -TERM "$bot_pid" 2>/dev/null; wait "$bot_pid" 2>/dev/null || true
echo "connections=$open rss_before_kb=$before rss_after_kb=$after" \
     "per_connection_bytes=$(( (after - before) * 1024 / (open > 0 ? open : 1) ))"
