#!/usr/bin/env bash
# Online matches on loopback, the server pinned to one core, bots (several processes) on others:
#   1. BOTS (default 2000) bots in 4-player matches playing as fast as they can for SECONDS: matches
#      running at the end, matches finished, match messages per second the bots received, the turn
#      latency (a roll sent to its die result arriving), and the server's resident memory;
#   2. the same number of bots signed in and idle: the memory difference per running match.
# Usage: bench/server_match_bench.sh LUDO_SERVER LUDO_BOT [BOTS] [SECONDS]
set -euo pipefail
server_bin=$1
bot_bin=$2
bots=${3:-2000}
seconds=${4:-20}
server_core=${SERVER_CORE:-2}
bot_cores=(${BOT_CORES:-4 5 6 7})
root="$(cd "$(dirname "$0")/.." && pwd)"
work=$(mktemp -d)
server_pid=
cleanup() {
  [ -n "$server_pid" ] && kill -TERM "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
ulimit -n $((bots + 1024)) 2>/dev/null || ulimit -n "$(ulimit -Hn)"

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
cpu_ticks() { awk '{print $14 + $15}' "/proc/$server_pid/stat"; }

per=$((bots / ${#bot_cores[@]}))
run_bots() {  # prefix seconds extra-args...
  local prefix=$1 secs=$2
  shift 2
  local pids=()
  for i in "${!bot_cores[@]}"; do
    taskset -c "${bot_cores[$i]}" "$bot_bin" --server "127.0.0.1:$port" --bots "$per" --seconds "$secs" \
      --id-prefix "$prefix$i" --ramp 50 "$@" > "$work/bot$i.out" &
    pids+=($!)
  done
  for p in "${pids[@]}"; do wait "$p" || true; done
}

echo "== $bots bots in 4-player matches for $seconds s (server on core $server_core, bots on ${bot_cores[*]})"
start_server
run_bots idle 3 --hold > /dev/null   # register the accounts first
ticks_before=$(cpu_ticks)
run_bots idle "$seconds" --players 4 &
runner=$!
sleep $((seconds - 2))
rss_playing=$(rss_kb)
wait "$runner"
ticks_after=$(cpu_ticks)
cat "$work"/bot*.out | grep -E "^(matches_finished|turn_latency|in_match|error)" || true
awk '/matches_finished/ {for (i = 1; i <= NF; i++) if ($i ~ /^match_messages=/) {split($i, a, "="); m += a[2]}}
     /^in_match_at_end/ {split($1, b, "="); n += b[2]}
     END {printf "total: match_messages=%d per_second=%.0f bots_in_a_match_at_end=%d (matches=%d)\n", m, m / '"$seconds"', n, n / 4}' \
  "$work"/bot*.out
echo "server cpu: $(( (ticks_after - ticks_before) )) ticks of $(getconf CLK_TCK)/s over ${seconds}s"

echo "== as many new bots thinking ${THINK:-0.1} s before each action (the server not saturated)"
ticks_before=$(cpu_ticks)
run_bots think "$seconds" --players 4 --slow "${THINK:-0.1}"
ticks_after=$(cpu_ticks)
cat "$work"/bot*.out | grep -E "^(turn_latency|error)" || true
awk '/matches_finished/ {for (i = 1; i <= NF; i++) if ($i ~ /^match_messages=/) {split($i, a, "="); m += a[2]}}
     END {printf "total: match_messages=%d per_second=%.0f\n", m, m / '"$seconds"'}' "$work"/bot*.out
echo "server cpu: $(( (ticks_after - ticks_before) )) ticks of $(getconf CLK_TCK)/s over ${seconds}s"
kill -TERM "$server_pid"; wait "$server_pid" || true; server_pid=

echo "== memory: the same bots signed in and idle"
start_server
sleep 0.3
run_bots idle 1000 --hold > /dev/null &
holder=$!
for _ in $(seq 600); do
  open=$(ss -Htn state established "( sport = :$port )" | wc -l)
  [ "$open" -ge "$bots" ] && break
  sleep 0.1
done
sleep 1
rss_idle=$(rss_kb)
pkill -TERM -P "$holder" 2>/dev/null || true
kill -TERM "$holder" 2>/dev/null || true
wait "$holder" 2>/dev/null || true
matches=$((bots / 4))
echo "rss_idle_kb=$rss_idle rss_playing_kb=$rss_playing per_running_match_bytes=$(( (rss_playing - rss_idle) * 1024 / matches ))"
