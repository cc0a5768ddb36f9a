#!/usr/bin/env bash
# Several channels on one PostgreSQL database, on loopback: 1, 2 and 4 `ludo-server --channel-id N`
# processes, each pinned to its own core, one private PostgreSQL cluster (its processes pinned to
# their own cores), `ludo-bot` processes on the remaining cores. For each channel count, on a fresh
# database:
#   1. sign-ins per second, 100 concurrent bots per channel (registered in a warm-up run first);
#   2. 4-player matches with MATCH_BOTS (80) bots per channel playing as fast as they go: rooms
#      finished per second (counted in the database over SECONDS after WARM (15) seconds of play) and
#      match messages the bots received per second (the saturated work);
#   3. PACE_BOTS bots per channel at a person's pace (the bot processes wait 0.5, 0.67, 0.83 and 1 s
#      before each action): the turn latency, from a roll sent to its die result arriving.
# Each phase also reports the channels' and PostgreSQL's CPU (% of one core), the database's
# commits per second and the load average before it. At the end: scaling efficiency (rate with N
# channels / N / rate with one channel).
# Usage: bench/server_scale.sh LUDO_SERVER LUDO_BOT [SECONDS]
#   CHANNEL_CORES="1 2 3 4"  PG_CORES=5-8  BOT_CORES="9 10 11 12 13 14"  COUNTS="1 2 4"
#   MATCH_BOTS=80  WARM=15  PACE_BOTS=2000  PG_OPTIONS="-c synchronous_commit=off" (extra server settings)
#   LUDO_PG_BINDIR (default: the newest /usr/lib/postgresql/*/bin)
set -euo pipefail
server_bin=$1
bot_bin=$2
seconds=${3:-15}
channel_cores=(${CHANNEL_CORES:-1 2 3 4})
pg_cores=${PG_CORES:-5-8}
bot_cores=(${BOT_CORES:-9 10 11 12 13 14})
counts=(${COUNTS:-1 2 4})
match_bots=${MATCH_BOTS:-80}
warm=${WARM:-15}
pace_bots=${PACE_BOTS:-2000}
paces=(0.5 0.67 0.83 1)
root="$(cd "$(dirname "$0")/.." && pwd)"
pg_bin=${LUDO_PG_BINDIR:-$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1)}
[ -x "$pg_bin/initdb" ] || { echo "PostgreSQL server binaries not found: install postgresql or set LUDO_PG_BINDIR" >&2; exit 1; }
work=$(mktemp -d)
pg="$work/pg"
server_pids=()
as_owner=()
stop_channels() {
  for p in "${server_pids[@]}"; do kill -TERM "$p" 2>/dev/null || true; done
  for p in "${server_pids[@]}"; do wait "$p" 2>/dev/null || true; done
  server_pids=()
}
cleanup() {
  # Bots still running (an interrupted run), also those of a phase run in the background.
  for j in $(jobs -p); do
    pkill -TERM -P "$j" 2>/dev/null || true
    kill -TERM "$j" 2>/dev/null || true
  done
  stop_channels
  [ -d "$pg/data" ] && "${as_owner[@]}" "$pg_bin/pg_ctl" -D "$pg/data" -m fast -w stop > /dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT
ulimit -n 65536 2>/dev/null || ulimit -n "$(ulimit -Hn)"

# The cluster: initdb refuses root, so under root it belongs to nobody. Data on this machine's disk
# with PostgreSQL's defaults (fsync on, synchronous commit), a Unix socket in its folder only.
mkdir -p "$pg"
if [ "$(id -u)" -eq 0 ]; then
  chown nobody:"$(id -gn nobody)" "$work" "$pg"
  as_owner=(setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups --)
fi
(cd "$pg" && "${as_owner[@]}" "$pg_bin/initdb" -D "$pg/data" -U ludo -A trust -E UTF8 --locale=C > "$pg/initdb.log")
(cd "$pg" && taskset -c "$pg_cores" "${as_owner[@]}" "$pg_bin/pg_ctl" -D "$pg/data" -l "$pg/server.log" -w -o \
  "-c listen_addresses= -c unix_socket_directories=$pg -c max_connections=400 -c shared_buffers=256MB ${PG_OPTIONS:-}" \
  start > /dev/null)
postmaster=$(head -1 "$pg/data/postmaster.pid")
psql_do() { "$pg_bin/psql" -X -q -t -A -v ON_ERROR_STOP=1 -h "$pg" -U ludo -d "$@"; }

ticks() { awk '{s += $14 + $15} END {print s + 0}' "$@" 2>/dev/null || echo 0; }
channel_ticks() { local f=(); for p in "${server_pids[@]}"; do f+=("/proc/$p/stat"); done; ticks "${f[@]}"; }
pg_ticks() {
  local f=("/proc/$postmaster/stat")
  for p in $(ps -o pid= --ppid "$postmaster"); do f+=("/proc/$p/stat"); done
  ticks "${f[@]}"
}
commits() { psql_do "$db_name" -c "SELECT xact_commit FROM pg_stat_database WHERE datname = '$db_name'"; }
hz=$(getconf CLK_TCK)
load() { cut -d' ' -f1-3 /proc/loadavg; }

# Runs one bot process per (channel, slot) at once, each on a bot core; waits for all of them.
# run_bots PREFIX PER_CHANNEL_PROCESSES BOTS_PER_PROCESS SECONDS [args...]; output in $work/PREFIX-C-S.out
# An argument PACE is replaced by that process's pause (paces round-robin).
run_bots() {
  local prefix=$1 procs=$2 per=$3 secs=$4
  shift 4
  local pids=() k=0
  for c in $(seq 0 $((n - 1))); do
    for s in $(seq 0 $((procs - 1))); do
      local args=()
      for a in "$@"; do [ "$a" = PACE ] && args+=("${paces[$((s % ${#paces[@]}))]}") || args+=("$a"); done
      taskset -c "${bot_cores[$((k % ${#bot_cores[@]}))]}" "$bot_bin" --server "127.0.0.1:${ports[$c]}" --bots "$per" \
        --seconds "$secs" --id-prefix "${prefix:0:2}$c$s" --ramp 20 "${args[@]}" > "$work/$prefix-$c-$s.out" &
      pids+=($!)
      k=$((k + 1))
    done
  done
  for p in "${pids[@]}"; do wait "$p" || true; done
}
# Registers PROCS x PER new bots per channel (each signs in once and holds on) and lets them go once
# the database has all their accounts; prints the registrations per second.
# register_bots PREFIX PROCS PER (the bots' nicknames start with the first 6 letters of their id prefix,
# so the prefixes are short: two letters of PREFIX, the channel and the process)
register_bots() {
  local prefix=$1 procs=$2 per=$3 pids=() k=0 before want have=0 start
  before=$(psql_do "$db_name" -c "SELECT COUNT(*) FROM accounts")
  want=$((before + n * procs * per))
  start=$(date +%s.%N)
  for c in $(seq 0 $((n - 1))); do
    for s in $(seq 0 $((procs - 1))); do
      taskset -c "${bot_cores[$((k % ${#bot_cores[@]}))]}" "$bot_bin" --server "127.0.0.1:${ports[$c]}" --bots "$per" \
        --seconds 300 --hold --id-prefix "${prefix:0:2}$c$s" --ramp 20 > "$work/hold-$prefix-$c-$s.out" &
      pids+=($!)
      k=$((k + 1))
    done
  done
  for _ in $(seq 3000); do
    have=$(psql_do "$db_name" -c "SELECT COUNT(*) FROM accounts")
    [ "$have" -ge "$want" ] && break
    sleep 0.1
  done
  awk -v a="$start" -v b="$(date +%s.%N)" -v o="$((have - before))" -v w="$((want - before))" \
    'BEGIN {printf "  registered %d of %d new bots in %.1f s: %.0f registrations/s\n", o, w, b - a, o / (b - a)}'
  for p in "${pids[@]}"; do kill -TERM "$p" 2>/dev/null || true; done
  for p in "${pids[@]}"; do wait "$p" 2>/dev/null || true; done
}
# What a phase cost: the channels' and PostgreSQL's CPU and the database's commits per second.
measure_start() { t0=$(date +%s.%N); c0=$(channel_ticks); p0=$(pg_ticks); x0=$(commits); load0=$(load); }
measure_end() {
  local t1 c1 p1 x1
  t1=$(date +%s.%N); c1=$(channel_ticks); p1=$(pg_ticks); x1=$(commits)
  awk -v t="$(awk -v a="$t0" -v b="$t1" 'BEGIN {print b - a}')" -v c=$((c1 - c0)) -v p=$((p1 - p0)) -v x=$((x1 - x0)) -v hz="$hz" -v n="$n" \
    -v l="$load0" 'BEGIN {printf "  channels cpu %.0f%% of a core each, postgres cpu %.0f%% of a core, commits/s %.0f, load before %s\n",
                          100 * c / hz / t / n, 100 * p / hz / t, x / t, l}'
}

declare -A signins rooms messages
for n in "${counts[@]}"; do
  db_name="scale_$n"
  rm -f "$work"/warm-*.out "$work"/play-*.out "$work"/pace-*.out "$work"/hold-*.out
  psql_do postgres -c "CREATE DATABASE $db_name"
  url="postgresql:///$db_name?host=$pg&user=ludo"
  ports=()
  for c in $(seq 0 $((n - 1))); do
    out="$work/channel$n-$c.out"
    taskset -c "${channel_cores[$c]}" "$server_bin" --listen 127.0.0.1:0 --http off --db "$url" \
      --id-key "$work/server.idkey" --channel-id $((c + 1)) --resources "$root/resources" --log-level warn \
      --max-packets-per-second 1000000 --max-unsigned-per-address 0 > "$out" 2> "$work/channel$n-$c.err" &
    server_pids+=($!)
    for _ in $(seq 200); do
      grep -q listening "$out" 2>/dev/null && break
      sleep 0.05
    done
    ports+=("$(sed -n 's/.*channel=127.0.0.1:\([0-9]*\).*/\1/p' "$out")")
  done
  echo "== $n channel(s) on cores ${channel_cores[*]:0:$n}, PostgreSQL on $pg_cores, bots on ${bot_cores[*]}"

  run_bots warm 1 100 3
  measure_start
  run_bots warm 1 100 "$seconds"
  total=$(cat "$work"/warm-*.out | awk '/logins_per_second/ {for (i = 1; i <= NF; i++) if ($i ~ /^logins_per_second=/) {split($i, a, "="); s += a[2]}} END {print s + 0}')
  signins[$n]=$total
  echo "sign-ins/s (100 bots per channel): $total"
  grep -h "^latency_ms" "$work"/warm-*.out | sed 's/^/  /' || true
  measure_end

  # Accounts first, so the match phase measures matches and not registrations. Rooms finished are
  # counted by the database (a dice record per finished match) over a window after WARM seconds,
  # when the first matches have ended and rooms start and end all the time.
  per=$((match_bots / 2))
  register_bots play 2 "$per"
  run_bots play 2 "$per" $((warm + seconds)) --players 4 &
  players=$!
  sleep "$warm"
  d0=$(psql_do "$db_name" -c "SELECT COUNT(*) FROM dice_records")
  measure_start
  sleep "$seconds"
  d1=$(psql_do "$db_name" -c "SELECT COUNT(*) FROM dice_records")
  cost=$(measure_end)
  wait "$players" || true
  r=$(awk -v a="$d0" -v b="$d1" 'BEGIN {printf "%.2f", (b - a) / '"$seconds"'}')
  m=$(cat "$work"/play-*.out | awk '/^matches_finished/ {for (i = 1; i <= NF; i++) if ($i ~ /^match_messages=/) {
      split($i, b, "="); m += b[2]}} END {printf "%.0f", m / '"$((warm + seconds))"'}')
  rooms[$n]=$r
  messages[$n]=$m
  echo "matches as fast as the bots go ($match_bots bots per channel): rooms finished/s $r ($((d1 - d0)) in ${seconds} s" \
       "after ${warm} s), match messages/s $m"
  grep -h -E "^(turn_latency|error)" "$work"/play-*.out | sed 's/^/  /' || true
  echo "$cost"

  per=$((pace_bots / 4))
  register_bots pace 4 "$per"
  measure_start
  run_bots pace 4 "$per" $((seconds + 10)) --players 4 --slow PACE
  echo "turn latency at a person's pace ($pace_bots bots per channel, 0.5-1 s per action), per bot process:"
  grep -h "^turn_latency" "$work"/pace-*.out | sed 's/^/  /' || true
  p50=$(grep -h "^turn_latency" "$work"/pace-*.out | sed -n 's/.* p50=\([0-9.]*\).*/\1/p' | sort -n |
        awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}')
  p99=$(grep -h "^turn_latency" "$work"/pace-*.out | sed -n 's/.* p99=\([0-9.]*\).*/\1/p' | sort -n | tail -1)
  echo "  all: p50 (median of the processes) $p50 ms, p99 (highest of the processes) $p99 ms"
  grep -h "^error" "$work"/pace-*.out | head -3 || true
  measure_end
  stop_channels
done

echo "== scaling efficiency (rate with N channels / N / rate with one)"
base=${counts[0]}
for n in "${counts[@]}"; do
  awk -v n="$n" -v b="$base" -v s="${signins[$n]}" -v s1="${signins[$base]}" -v r="${rooms[$n]}" -v r1="${rooms[$base]}" \
    -v m="${messages[$n]}" -v m1="${messages[$base]}" 'BEGIN {
      printf "channels=%d sign-ins/s=%d (%.2f) rooms/s=%.2f (%.2f) match-messages/s=%d (%.2f)\n", n, s,
             s / (n / b) / (s1 ? s1 : 1), r, r / (n / b) / (r1 ? r1 : 1), m, m / (n / b) / (m1 ? m1 : 1)}'
done
