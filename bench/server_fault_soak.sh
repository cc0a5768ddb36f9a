#!/usr/bin/env bash
# The fault soak (not run by any test): bots play 2- and 4-player online matches for MINUTES (default
# 10) while the server is killed with SIGKILL every 20-40 s (KILL_MIN..KILL_MAX) and started again on
# the same database and port. The bots reconnect and rejoin by themselves. Afterwards: every match
# that started has ended (none left running), every seat that paid a stake has its finish recorded or
# its stake given back, every account's coins equal its ledger, and the server's match log passes the
# auditor. Prints the figures: restarts, matches restored, seconds from each kill to listening again,
# and the bots' reconnect times.
# Usage: bench/server_fault_soak.sh LUDO_SERVER LUDO_BOT LUDO [MINUTES] [BOTS]
set -euo pipefail
server_bin=$1
bot_bin=$2
ludo_bin=$3
minutes=${4:-10}
bots=${5:-500}
kill_min=${KILL_MIN:-20}
kill_max=${KILL_MAX:-40}
seconds=$(awk "BEGIN {print int($minutes * 60)}")
root="$(cd "$(dirname "$0")/.." && pwd)"
work=$(mktemp -d)
server_pid=
cleanup() {
  [ -n "$server_pid" ] && kill -KILL "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

listen=127.0.0.1:0
start_server() {
  : > "$work/server.out"
  "$server_bin" --listen "$listen" --http off --db "$work/soak.db" --resources "$root/resources" --log-level info \
    --turn-seconds 1 --grace-seconds 0.2 --turn-next-seconds 2 --load-seconds 3 --auto-seconds 0 \
    --max-packets-per-second 1000000 --max-unsigned-per-address 0 --match-log "$work/matches.jsonl" > "$work/server.out" 2>> "$work/server.err" &
  server_pid=$!
  for _ in $(seq 400); do
    grep -q listening "$work/server.out" 2>/dev/null && return 0
    sleep 0.01
  done
  echo "the server did not start" >&2
  return 1
}
now() { date +%s.%N; }

start_server
port=$(sed -n 's/.*channel=127.0.0.1:\([0-9]*\).*/\1/p' "$work/server.out")
listen=127.0.0.1:$port
echo "== fault soak: $seconds s, $bots bots on port $port, SIGKILL every $kill_min-$kill_max s"
half=$((bots / 2))
"$bot_bin" --server "$listen" --bots "$half" --players 2 --seconds "$seconds" --id-prefix fault2 > "$work/a.out" &
a=$!
"$bot_bin" --server "$listen" --bots "$((bots - half))" --players 4 --seconds "$seconds" --id-prefix fault4 > "$work/b.out" &
b=$!

end=$(awk "BEGIN {printf \"%.3f\", $(now) + $seconds}")
restarts=0
downtimes=()
while :; do
  wait_s=$((kill_min + RANDOM % (kill_max - kill_min + 1)))
  if awk "BEGIN {exit !($(now) + $wait_s >= $end - 5)}"; then break; fi
  sleep "$wait_s"
  killed=$(now)
  kill -KILL "$server_pid"
  wait "$server_pid" 2>/dev/null || true
  start_server
  up=$(now)
  downtimes+=("$(awk "BEGIN {printf \"%.3f\", $up - $killed}")")
  restarts=$((restarts + 1))
done
status=0
wait "$a" || status=1
wait "$b" || status=1
# The matches the bots left when they stopped are played out by time-outs.
for _ in $(seq 300); do
  left=$(sqlite3 "$work/soak.db" "SELECT COUNT(*) FROM live_matches")
  [ "$left" -eq 0 ] && break
  sleep 1
done
kill -TERM "$server_pid"; wait "$server_pid" || status=1; server_pid=
echo "restarts=$restarts seconds_to_listen_again=${downtimes[*]:-none}"
echo "matches_restored=$(grep -o '[0-9]* running matches restored' "$work/server.err" | awk '{s += $1} END {print s + 0}')"
echo "matches_refunded=$(grep -c 'cannot be played on' "$work/server.err" || true)"
for f in a b; do grep -E "^(bots|matches_finished|rejoins|turn_latency|error)" "$work/$f.out"; done
sqlite3 "$work/soak.db" <<'SQL'
SELECT 'accounts=' || COUNT(*) FROM accounts;
SELECT 'matches_ended=' || COUNT(*) FROM dice_records;
SELECT 'matches_still_running=' || COUNT(*) FROM live_matches;
SELECT 'accounts_off_their_ledger=' || COUNT(*) FROM accounts a LEFT JOIN
  (SELECT uid, SUM(delta_game_money) AS t, SUM(delta_cash) AS g FROM money_ledger GROUP BY uid) m ON m.uid = a.uid
  WHERE m.t IS NOT a.game_money OR m.g IS NOT a.cash;
SELECT 'stakes=' || -COALESCE(SUM(delta_game_money), 0) FROM money_ledger WHERE reason = 'match stake';
SELECT 'rewards=' || COALESCE(SUM(delta_game_money), 0) FROM money_ledger WHERE reason = 'match reward';
SELECT 'refunds=' || COALESCE(SUM(delta_game_money), 0) FROM money_ledger WHERE reason = 'match refund';
SELECT 'seats_without_a_finish_or_refund=' ||
  ((SELECT COUNT(*) FROM money_ledger WHERE reason = 'match stake') -
   (SELECT COALESCE(SUM(win_count + lose_count), 0) FROM accounts) -
   (SELECT COUNT(*) FROM money_ledger WHERE reason = 'match refund'));
SQL
bad=$(sqlite3 "$work/soak.db" "SELECT (SELECT COUNT(*) FROM live_matches) + (SELECT COUNT(*) FROM accounts a LEFT JOIN
  (SELECT uid, SUM(delta_game_money) AS t, SUM(delta_cash) AS g FROM money_ledger GROUP BY uid) m ON m.uid = a.uid
  WHERE m.t IS NOT a.game_money OR m.g IS NOT a.cash) + ((SELECT COUNT(*) FROM money_ledger WHERE reason = 'match stake') -
   (SELECT COALESCE(SUM(win_count + lose_count), 0) FROM accounts) -
   (SELECT COUNT(*) FROM money_ledger WHERE reason = 'match refund'))")
[ "$bad" -eq 0 ] || status=1
"$ludo_bin" simulate --replay "$work/matches.jsonl" > "$work/audit.out" || status=1
head -12 "$work/audit.out"
grep -q "audit: 0 violations" "$work/audit.out" || status=1
exit $status
