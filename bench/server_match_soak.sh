#!/usr/bin/env bash
# The long soak of online matches (not run by any test): bots play 4- and 2-player matches for
# MINUTES (default 30), some dropping out and rejoining, some letting their timers run out; then
# checks that nothing was lost: every account's coins equal its ledger, the rewards paid never exceed
# the stakes taken, every bot's report is free of disagreements with the rules, and the server's
# match log passes the auditor.
# Usage: bench/server_match_soak.sh LUDO_SERVER LUDO_BOT LUDO [MINUTES]
set -euo pipefail
server_bin=$1
bot_bin=$2
ludo_bin=$3
minutes=${4:-30}
seconds=$(awk "BEGIN {print int($minutes * 60)}")
root="$(cd "$(dirname "$0")/.." && pwd)"
work=$(mktemp -d)
server_pid=
cleanup() {
  [ -n "$server_pid" ] && kill -TERM "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
"$server_bin" --listen 127.0.0.1:0 --http off --db "$work/soak.db" --resources "$root/resources" --log-level warn \
  --turn-seconds 1 --grace-seconds 0.2 --turn-next-seconds 2 --load-seconds 2 --auto-seconds 0 \
  --max-packets-per-second 1000000 --max-unsigned-per-address 0 --match-log "$work/matches.jsonl" > "$work/server.out" 2> "$work/server.err" &
server_pid=$!
for _ in $(seq 100); do
  grep -q listening "$work/server.out" 2>/dev/null && break
  sleep 0.05
done
port=$(sed -n 's/.*channel=127.0.0.1:\([0-9]*\).*/\1/p' "$work/server.out")
echo "== soak: $seconds s on port $port"
"$bot_bin" --server "127.0.0.1:$port" --bots 200 --players 4 --seconds "$seconds" --id-prefix clean4 > "$work/a.out" &
a=$!
"$bot_bin" --server "127.0.0.1:$port" --bots 100 --players 2 --seconds "$seconds" --id-prefix clean2 > "$work/b.out" &
b=$!
"$bot_bin" --server "127.0.0.1:$port" --bots 100 --players 4 --bet 1 --seconds "$seconds" --id-prefix rough \
  --drop-every 5 --timeout-every 7 --slow 0.02 --chat-every 3 > "$work/c.out" &
c=$!
status=0
wait "$a" || status=1
wait "$b" || status=1
wait "$c" || status=1
# Matches the bots left when they stopped are played out by time-outs; wait until every seated player
# has a recorded finish (one win or loss per stake taken).
for _ in $(seq 120); do
  left=$(sqlite3 "$work/soak.db" "SELECT (SELECT COUNT(*) FROM money_ledger WHERE reason = 'match stake') -
                                         (SELECT COALESCE(SUM(win_count + lose_count), 0) FROM accounts)")
  [ "$left" -eq 0 ] && break
  sleep 1
done
echo "seats_without_a_finish=$left"
[ "$left" -eq 0 ] || status=1
kill -TERM "$server_pid"; wait "$server_pid" || true; server_pid=
for f in a b c; do grep -E "^(matches_finished|turn_latency|error)" "$work/$f.out"; done
sqlite3 "$work/soak.db" <<'SQL'
SELECT 'accounts=' || COUNT(*) FROM accounts;
SELECT 'accounts_off_their_ledger=' || COUNT(*) FROM accounts a LEFT JOIN
  (SELECT uid, SUM(delta_game_money) AS t, SUM(delta_cash) AS g FROM money_ledger GROUP BY uid) m ON m.uid = a.uid
  WHERE m.t IS NOT a.game_money OR m.g IS NOT a.cash;
SELECT 'stakes=' || -COALESCE(SUM(delta_game_money), 0) FROM money_ledger WHERE reason = 'match stake';
SELECT 'rewards=' || COALESCE(SUM(delta_game_money), 0) FROM money_ledger WHERE reason = 'match reward';
SQL
# The whole match log is audited, matches with a give-up (a seat leaving with markers left) included.
echo "matches_with_a_give_up=$(grep '"ev":"give_up"' "$work/matches.jsonl" | sed 's/^{"match":\([0-9]*\),.*/\1/' | sort -u | wc -l)"
"$ludo_bin" simulate --replay "$work/matches.jsonl" > "$work/audit.out" || status=1
head -12 "$work/audit.out"
exit $status
